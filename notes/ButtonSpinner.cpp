/*
 * Puts a white activity indicator into a button together with a busy caption, and later undoes
 * both; the two starts differ only in placement, and the caller keeps the returned pointer to hand
 * to stop.
 */
#include "notes/ButtonSpinner.h"

#include "platform/graphics/CGAffineTransform.h"

namespace {

std::shared_ptr<UIActivityIndicatorView> makeSpinner(UIButton& button, const std::string& busyCaption)
{
    auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    spinner->setHidesWhenStopped(true);
    button.addSubview(spinner);
    button.setTitle(busyCaption, UIControlStateNormal);
    return spinner;
}

} // namespace

std::shared_ptr<UIActivityIndicatorView> ButtonSpinner::startAt(UIButton& button, CGPoint center, const std::string& busyCaption)
{
    auto spinner = makeSpinner(button, busyCaption);
    // Scaling works about the centre, so the centre set next still lands exactly where asked.
    spinner->setTransform(CGAffineTransformMakeScale(0.75, 0.75));
    spinner->setCenter(center);
    spinner->startAnimating();
    return spinner;
}

std::shared_ptr<UIActivityIndicatorView> ButtonSpinner::startInFrame(UIButton& button, CGRect frame, const std::string& busyCaption)
{
    auto spinner = makeSpinner(button, busyCaption);
    spinner->setFrame(frame);
    spinner->startAnimating();
    return spinner;
}

void ButtonSpinner::stop(std::shared_ptr<UIActivityIndicatorView>& spinner, UIButton& button, const std::string& caption)
{
    // The caller's pointer is cleared through the reference, so a second stop finds null and
    // merely sets the caption.
    if (spinner) {
        spinner->stopAnimating();
        spinner->removeFromSuperview();
        spinner = nullptr;
    }
    button.setTitle(caption, UIControlStateNormal);
}
