#pragma once

#include "platform/uikit/UIViewController.h"

#include <memory>
#include <string>

class DCProgressView;
class UILabel;
class UIProgressView;

// The loading display: a title and a progress bar at the top of the main
// screen while the rotation frames are prepared. Its one progress value is
// the bar's, kept within 0..1; at 1 it fades out.
class LoadingProcess : public UIViewController {
public:
    void initWithNibName(const std::string& nibName) override;
    void loadView() override;
    void viewDidLoad() override;

    void createCustomProgressView();
    void updateCustomProgressView();
    void addprogress();
    void loadedProgressBar();
    void setDelta(float delta) { m_delta = delta; }
    float delta() const { return m_delta; }
    void setAllLoaded();
    void clear();
    void displayProcess();
    void setTitleLoading(const std::string& title);
    void hideLoadingProcess();
    bool mainLoaded() const { return progress() >= 1; }
    bool hidden() const;
    bool isLoadedProgress(int) const { return hidden(); }
    bool twentyFiveLoaded() const { return progress() > 0.25f; }
    bool fortyLoaded() const { return progress() > 0.40f; }

    float progress() const;
    const std::shared_ptr<UILabel>& loadingLabel1() const { return m_loadingLabel1; }

private:
    void setProgress(float progress);

    std::shared_ptr<UIProgressView> m_progressbarmain;
    std::shared_ptr<UILabel> m_loadingLabel1;
    float m_delta { 0 };
    std::shared_ptr<DCProgressView> m_progressbarmainCustom;
    std::shared_ptr<DCProgressView> m_progressbarCustom;
};
