#pragma once

// The innermost loops over a row of pixels, whose bounds the blit's clipping has set.
// Under the undefined-behaviour sanitizer, the checks of each pixel pointer (not null, its
// arithmetic, its alignment) kept the compiler from working several pixels at a time, and
// these loops were most of the processor time of the tests that play the game. The address
// sanitizer still checks every pixel they read and write; the other undefined-behaviour
// checks stay on.
#if defined(__clang__)
#define VELMIRA_PIXEL_LOOP __attribute__((no_sanitize("null", "pointer-overflow", "alignment")))
#else
#define VELMIRA_PIXEL_LOOP
#endif
