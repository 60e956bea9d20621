// The level's words on top of the language's: everything a level file can say.
#pragma once

#include "script/WordTable.h"

// WordTable::language() and every family below.
WordTable levelVocabulary();

void registerSceneWords(WordTable& words);        // transforms, groups, models, lights, styles, shaders, textures
void registerPhysicsWords(WordTable& words);      // colliders, ghost colliders, rigid bodies, triggers
void registerSoundWords(WordTable& words);        // sound-new add-track add-looping-track
void registerLevelWords(WordTable& words);        // load-level reset-level
void registerTimeWords(WordTable& words);         // delta-time mod-time
