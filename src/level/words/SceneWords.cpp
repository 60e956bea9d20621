// Registration of the transform, group, model, style and resource words.
#include "level/words/Vocabulary.h"
#include "script/WordTable.h"

#include "level/words/GroupWords.h"
#include "level/words/ModelWords.h"
#include "level/words/ResourceWords.h"
#include "level/words/StyleWords.h"
#include "level/words/TransformWords.h"

// Binds the spellings of the scene words to their statement classes, from transforms and groups to
// styles and resources. The order of registration here is not the order of use: a level has to
// define a resource before a style can look it up by name, and has to have a current style before
// it can fill one.
void registerSceneWords(WordTable& words) {
    using namespace LevelScript;
    words.addStatement<TransformPush>("push");
    words.addStatement<TransformPop>("pop");
    words.addStatement<Translate>("translate");
    words.addStatement<Rotate>("rotate");
    words.addStatement<Scale>("scale");
    words.addStatement<ParentTranslate>("parent-translate");
    words.addStatement<ParentRotate>("parent-rotate");
    words.addStatement<NamedTransform>("named-transform");

    words.addStatement<ModelNew>("model");
    words.addStatement<ParticleSystemNew>("particles");

    words.addStatement<GroupNew>("group");
    words.addStatement<GroupNewZ>("new-z-group");
    words.addStatement<GroupAddModel>("add-to-group");
    words.addStatement<GroupSetStyle>("style-g!");
    words.addStatement<GroupSetCollider>("collider-g!");
    words.addStatement<GroupGetCollider>("collider-g@");
    words.addStatement<GroupSetTransform>("transform-g!");
    words.addStatement<GroupGetTransform>("transform-g@");
    words.addStatement<GroupSetShadow>("shadow-g!");
    words.addStatement<GroupCastNoShadow>("cast-no-shadow-g!");
    words.addStatement<GroupSetProjector>("projector-g!");
    words.addStatement<GroupSetName>("name-g!");
    words.addStatement<GroupGetByName>("g-by-name");
    // The three light words share one class and differ only in the kind given to its constructor,
    // so each needs its own function. Each use of the word appends a new statement.
    words.add("directional-light-g+!", [](Compiler& compiler) {
        appendStatement(compiler, new GroupAddLight(GroupAddLight::DIRECTIONAL));
    });
    words.add("point-light-g+!", [](Compiler& compiler) {
        appendStatement(compiler, new GroupAddLight(GroupAddLight::POINT));
    });
    words.add("spot-light-g+!", [](Compiler& compiler) {
        appendStatement(compiler, new GroupAddLight(GroupAddLight::SPOT));
    });

    // This word and the next choose the level's current style; the four after them act on that
    // style and only log an error when there is none.
    words.addStatement<StyleNew>("style");
    words.addStatement<StyleGet>("get-style");
    words.addStatement<StyleSetShader>("shader-style!");
    words.addStatement<StyleSetMaterial>("material-style!");
    // Works only once the current style has a material, so material-style! goes before it.
    words.addStatement<StyleSetDissolved>("dissolved-style!");
    words.addStatement<StyleAddTexture>("texture-style+!");

    // Shaders and textures are kept in separate tables, so one key can name one of each.
    words.addStatement<ShaderNew>("shader");
    words.addStatement<TextureNew>("texture");
    words.addStatement<TextureClamp>("clamp-texture");
}
