#pragma once
// What the modal-looking dialogs share: the full-window dark cover they put
// behind themselves, and the Root's size they lay themselves out against.
#include "Container.h"
#include "ofVectors.h"

// A black cover at alpha 200 that takes every touch and, on each layout,
// takes the Root's size. Not added anywhere; the caller owns it.
kui::Container* makeModalOverlay();

// The Root's size in toolkit units; (0, 0) without a Root.
ofVec2f dialogRootSize();
