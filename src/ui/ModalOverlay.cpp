/*
 * Builds the shared dialog backdrop and reports the Root's size for laying out dialogs.
 */
#include "ModalOverlay.h"

#include "Root.h"

kui::Container* makeModalOverlay() {
    auto* overlay = new kui::Container(0, 0, 10, 10);
    // The overlay is resized on every layout, so it follows window resizes.
    overlay->onLayout.add([](kui::Container* view) { view->setSize(dialogRootSize()); });
    overlay->bg = ofColor(0, 200);
    overlay->opaque = true;
    return overlay;
}

ofVec2f dialogRootSize() {
    kui::Root* root = kui::Root::INSTANCE;
    return root ? ofVec2f(root->width, root->height) : ofVec2f();
}
