// The version of this build: the project version and the git revision it was
// built from ("0.1.0-119e7ea", "-dirty" with uncommitted changes), written down
// in recordings so a replay can tell a recording from another build.
#pragma once

const char* buildVersion();
