// The level's vocabulary: the language's words and every family of the level's.
#include "level/words/Vocabulary.h"

WordTable levelVocabulary() {
    WordTable words = WordTable::language();
    registerSceneWords(words);
    registerPhysicsWords(words);
    registerSoundWords(words);
    registerLevelWords(words);
    registerTimeWords(words);
    return words;
}
