/*
 * Loads the mask shader on construction; a type change re-decodes the audio logo at the current
 * sample rate.
 */
#include "VelmarLogoRenderer.h"

VelmarLogoRenderer::VelmarLogoRenderer() { maskShader.load("shaders/mask"); }

void VelmarLogoRenderer::setType(Type newType) {
    if (newType == type) return;
    type = newType;
    setupAudioOut(sampleRate);
}
