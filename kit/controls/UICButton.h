#pragma once

#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIControl.h"

#include <memory>
#include <string>

class UIImageView;

// A control that shows a picture as its own layer's contents, stretched over
// its bounds. It also keeps an image view and a title for its owner; it
// neither shows nor draws them.
class UICButton : public UIControl {
public:
    // The picture's bitmap becomes the layer's contents; the control keeps no
    // reference to the picture. Null clears the contents.
    void setImage(const UIImageRef& image);

    const std::shared_ptr<UIImageView>& imgView() const { return imgView_; }
    void setImgView(std::shared_ptr<UIImageView> view) { imgView_ = std::move(view); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

protected:
    // The picture is the layer's contents; drawing would replace it.
    bool drawsWithDrawRect() const override { return false; }

private:
    std::shared_ptr<UIImageView> imgView_;
    std::string title_;
};
