#pragma once
// A post-process shader that also sees the last frames: it owns six frame textures (oldest
// first) and, at most once per millisecond of a monotonic clock shared by all motion-blur
// shaders, copies the frame into its oldest texture, which becomes the newest. During its
// pass the sampler "Texture0" reads the current frame (unit 0) and "Texture1" to "Texture6"
// the kept frames, oldest first (units 1 to 6); the fragment shader decides how to mix them.
#include <cstdint>
#include <vector>

#include "effects/ShaderOGL.h"

class ShaderMotionBlur : public ShaderOGL {
public:
    static constexpr int kHistoryFrames = 6;
    static constexpr int kSamplers = 7;

    // Milliseconds of a monotonic clock.
    typedef int64_t (*Clock)();
    // Replaces the clock (null: the steady clock) and forgets the capture mark.
    static void setClock(Clock clock);

    // Gives the frame textures back to GL.
    ~ShaderMotionBlur() override;

    void compile() override;
    void begin() override;
    void end() override;

    std::vector<unsigned> history;        // texture names, oldest first
    std::vector<int> samplerLocations;    // of "Texture0" .. "Texture6"
};
