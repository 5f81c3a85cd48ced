#pragma once

class UIDescriptionView;

// What a description drawer tells its owner; every message is optional.
class UIDescriptionViewDelegate {
public:
    virtual ~UIDescriptionViewDelegate() = default;
    virtual void descriptionViewWillOpen(UIDescriptionView*) { }
    virtual void descriptionViewDidOpen(UIDescriptionView*) { }
    virtual void descriptionViewWillClose(UIDescriptionView*) { }
    virtual void descriptionViewDidClose(UIDescriptionView*) { }
};
