/*
 * Maps an effect type to the factory that builds it for the given rate; any other type gives null.
 */
#include "effect.h"

namespace olvex::audio {

std::unique_ptr<Effect> make_effect(DWORD type, uint32_t rate)
{
    switch (type) {
    case BASS_FX_PARAMEQ:
        return make_param_eq(rate);
    case BASS_FX_ECHO:
        return make_echo(rate);
    case BASS_FX_REVERB:
        return make_reverb(rate);
    default:
        return nullptr;
    }
}

} // namespace olvex::audio
