#version 400 core
// The 3 x 3 binomial blur (1 2 1 across, then 1 2 1 down) of the raw moments
// in one pass: each of the three rows is blurred across, centre * 0.5 + (left
// + right) * 0.25, then the three rows down the same way. That is what two
// separable passes with a float texture between them compute, rounding for
// rounding: `precise` on the result holds every operation it comes from to
// the order written (the compiler would regroup the sums otherwise, and the
// moments would move by an ulp). Texels past the edge repeat the edge's.
uniform sampler2D textureSampler;

layout(location = 0) out vec3 moments;

vec3 at(ivec2 texel, ivec2 last) {
    return texelFetch(textureSampler, clamp(texel, ivec2(0), last), 0).rgb;
}

vec3 across(ivec2 texel, ivec2 last) {
    return at(texel, last) * 0.5 + (at(texel - ivec2(1, 0), last) + at(texel + ivec2(1, 0), last)) * 0.25;
}

void main() {
    ivec2 last = textureSize(textureSampler, 0) - 1;
    ivec2 texel = ivec2(gl_FragCoord.xy);
    ivec2 below = clamp(texel - ivec2(0, 1), ivec2(0), last);
    ivec2 above = clamp(texel + ivec2(0, 1), ivec2(0), last);
    precise vec3 blurred = across(texel, last) * 0.5 + (across(below, last) + across(above, last)) * 0.25;
    moments = blurred;
}
