#pragma once

#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

class UIImageView;

// The gesture-hints overlay over the organ picture while the "Hints" switch
// is on: twelve gesture pictures, of which those the current view allows are
// shown. It never takes a touch: the picture under it does.
class CNHintsView : public UIView {
public:
    // The overlay as the main screen makes it, at alpha 0, with its twelve
    // pictures laid out (taller on the 568-point screen).
    static std::shared_ptr<CNHintsView> hintsView();

    void initWithFrame(CGRect frame) override;
    void awakeFromNib();
    // Shows the hints of the current view.
    virtual void updateView();
    // The hint list worked out from the part's views.
    std::string generateHints();

    const std::shared_ptr<UIImageView>& inf() const { return m_inf; }
    const std::shared_ptr<UIImageView>& sup() const { return m_sup; }
    const std::shared_ptr<UIImageView>& swipe() const { return m_swipe; }
    const std::shared_ptr<UIImageView>& vcut() const { return m_vcut; }
    const std::shared_ptr<UIImageView>& hcut() const { return m_hcut; }
    const std::shared_ptr<UIImageView>& hcut_up() const { return m_hcut_up; }
    const std::shared_ptr<UIImageView>& hcut_bottom() const { return m_hcut_bottom; }
    const std::shared_ptr<UIImageView>& zoomin() const { return m_zoomin; }
    const std::shared_ptr<UIImageView>& zoomout() const { return m_zoomout; }
    const std::shared_ptr<UIImageView>& swipe_down() const { return m_swipe_down; }
    const std::shared_ptr<UIImageView>& swipe_up() const { return m_swipe_up; }
    const std::shared_ptr<UIImageView>& swipe_left() const { return m_swipe_left; }

private:
    std::shared_ptr<UIImageView> pictureForKeyword(const std::string& keyword) const;

    std::shared_ptr<UIImageView> m_inf;
    std::shared_ptr<UIImageView> m_sup;
    std::shared_ptr<UIImageView> m_swipe;
    std::shared_ptr<UIImageView> m_vcut;
    std::shared_ptr<UIImageView> m_hcut;
    std::shared_ptr<UIImageView> m_hcut_up;
    std::shared_ptr<UIImageView> m_hcut_bottom;
    std::shared_ptr<UIImageView> m_zoomin;
    std::shared_ptr<UIImageView> m_zoomout;
    std::shared_ptr<UIImageView> m_swipe_down;
    std::shared_ptr<UIImageView> m_swipe_up;
    std::shared_ptr<UIImageView> m_swipe_left;
};
