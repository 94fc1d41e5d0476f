// stb_vorbis's code (the music's decoder), which the engine includes as a header only: in the
// browser it is compiled here, once, alone (its macros would leak into anything after it).
#include <stb/stb_vorbis.h>
