#pragma once

#include "app/CNNavigationBar.h"
#include "app/UIRollMenu.h"
#include "engine/MainScreenLink.h"
#include "engine/MainTransitionViewDelegate.h"
#include "kit/popover/CNPopoverViewDelegate.h"
#include "kit/controls/CustomAlert.h"
#include "panels/ScansControll.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/UserPinRecords.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIViewController.h"

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class AnimationPopUp;
class AVPlayerPlaybackViewController;
class CNHintsView;
class CNInfoBar;
class CNIndex;
class CNLayersView;
class CNMovieControlPanel;
class CNNavigationBar;
class CNPenView;
class CNQuickNavigation;
class CNPopoverView;
class CNViewButton;
class CUIImageView;
class CustomFlag;
class CustomPinPopover;
class CustomPinView;
class HelpView;
class LoadingProcess;
class MainTransitionView;
class MasterLeftController;
class MasterLeftView;
class NSNotification;
class PinchScrollView;
class QuizView;
class UIActivityIndicatorView;
class UIButton;
class UICustomSwitch;
class UIImageView;
class UIRollMenu;
class UISlider;
class UISwitch;
class UIEvent;
class UITouchSet;
class UIView;
class VTBarItem;
class XMLNode;

// The controller of the one screen: the picture of the organ with its layers,
// the loading display, the tool menu, the breadcrumb bar and the hints switch,
// and the hub through which every other part of the atlas reaches them.
//
// Threads: everything runs on the main thread except what the image
// preparation and the frame renderer touch from their threads: `touchesOFF`,
// `displayMaster`, `additionalLayer` and `createImages` are atomics for that
// reason.
class MainViewController_Pad
    : public UIViewController
    , public UIScrollViewDelegate
    , public CustomAlertDelegate
    , public MainScreenLink
    , public AVPlayerPlaybackDelegate
    , public CNNavigationBarDelegate
    , public UIRollMenuDelegate
    , public UIRollMenuItemDelegate
    , public CNPopoverViewDelegate
    , public MainTransitionViewDelegate
    , public ScansControllDelegate {
public:
    using MainScreenLink::ButtonList;
    using MainScreenLink::LayerList;
    using MainScreenLink::PartButtonList;

    // The question "Choose views to be loaded" before a layer mix.
    static constexpr long kMergeChoiceAlertTag = 100500;
    // The question whether to quit the running quiz.
    static constexpr long kQuitQuizAlertTag = 995;

    // The one controller, as the store keeps it.
    static std::shared_ptr<MainViewController_Pad> fromStore();

    // Creation and set-up.
    void initWithNibName(const std::string& nibName) override;
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;
    void loader() override;
    void loaderSecondPart();
    void afterSplash();
    void loadImagesAfterSplash();
    void setAlphaForPortraiUI(float alpha);

    // Image preparation and the loading display.
    bool loaderIndicatiorVisible() const override;
    void addprogress() override;
    void preloadCreateImages() override;
    void updateProgressView();
    void addLoadingProcessView() override;
    void removeLoadingProcessView();
    void launcherCreateImages() override;
    void launchCreateImagesForDilay();
    void customAlertView(CustomAlert* alert, int64_t buttonIndex) override;
    void createImages();
    void afterLoadingOfMainViewsIfItSystem(bool isSystem) override;
    void createImagesDidEnd(const NSNotification& notification);
    void afterImageLoading();
    bool allowToDisplayLegends() const { return false; }
    void cleanMovingToPart() override;
    bool isInverse() const override { return m_inInverse; }
    void setInverse(bool inverse) override { m_inInverse = inverse; }
    // The image-preparation thread has ended or was stopped (any thread).
    void clearCreateImages() override { m_createImages.store(std::thread::id()); }
    bool isCreatingImages() const { return m_createImages.load() != std::thread::id(); }

    // End of a part change and the layer views.
    void updateLayersAndCustomizeBubbles() override;
    void clearAllBeforeUpdate();
    void endAnimationOfChangePart() override;
    bool plusLevel() const;
    bool layersTransitionsFromDelegator(const std::shared_ptr<XMLNode>& part) override;
    void removeAllLigaments();
    void removeFastAllLigaments();
    void updateNeighboringParts() override;
    void pressColoredOnVTBar() override;

    // The turntable's frames and the idle state, as far as start-up and the
    // end of a part change need them.
    UIImageRef getImageWithIndex(int step) const;
    UIImageRef getImageWithGlobalAndSrc(const std::string& src) const override;
    bool inMainView() override;
    bool noNeed() const override;
    void touchesOn();
    void enableInteraction();
    void retryAnimationRotetion();
    void displayMainLayers();
    void changeViewAndTitleAtGlobalIndexAndTitle(bool updateTitle) override;
    void makeRotateAnimationFrom(const std::string& from, const std::string& to) override;

    // View change and spin (MainViewControllerSpin.cpp).
    bool changeViewOn(const std::string& name);
    void retryMakeRotateAnimation();
    void animationToMainView(const std::string& name);
    void animationToMainViews();
    void makeRotation(int n);
    void nextImage();
    void stopPlayAnimation();
    // Stops a free spin at its next frame; does nothing when none runs.
    void stopSpinningOrgan();
    void veryExtraStoping();
    bool busy() const override;
    bool getBoolForDirectionSpin() const;
    bool getBoolToAnimation(const std::string& name) const;
    bool onlyCheckOnExistingImagesfromView(const std::string& mainView, const std::string& additionalView) const;
    bool checkOnExistImagesfromView(const std::string& from, const std::string& to);
    bool exitMethod() const { return m_helpView != nullptr; }
    void imageAnimationToAdditionalViews();
    void updateNameViewForPositions() override;
    void prepairAnimationView();
    void sendNotificationOfEndAnimationRotation();
    void additionalToMakeRotateAnimation();
    void afterRotate() { }
    void showMessageOfDisabledCuts(int kind);
    void showPleaseWaitHint();
    void disableRotation(const std::string& name);
    bool hideAll();
    void hideAndDisableInterface();
    void showAndDisableInterface();
    void additionalSwipeToSections() { m_swipeOn = true; }
    void disableAdditionalSwipe() { m_swipeOn = false; }
    void hideAdditionalSwipe();
    UIImageRef inBetweenFrame(int frame) const;
    // A view chosen in quick navigation, the hints switch and the navigation
    // panel's spinner (MainViewControllerViewChange.cpp).
    void changeView(const CNViewButton& button);
    void showHintView(UICustomSwitch* switcher);
    void startSpiningInLeftSide();

    // Touch dispatch and zoom (MainViewControllerTouches.cpp).
    bool checkerForTouches();
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMovedd(const UITouchSet& touches, UIEvent* event);
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void afterTaps();
    // The shown pin nearest to the ended tap within reach, if any.
    UIButton* pinNearTouch() const;
    void scrollViewWillBeginZooming(UIScrollView* scrollView, UIView* view) override;
    void scrollViewDidEndZooming(UIScrollView* scrollView, UIView* view, CGFloat scale) override;
    void scrollViewWillBeginDragging(UIScrollView* scrollView) override;
    void scrollViewDidEndDragging(UIScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidZoom(UIScrollView* scrollView) override;

    // The breadcrumb bar in step with the part on screen (MainViewControllerBreadcrumb.cpp).
    std::string getTitleByPart(const std::shared_ptr<XMLNode>& part) const;
    void insertItemWithName(const std::shared_ptr<XMLNode>& part) override;
    void moveToItemWithName(const std::shared_ptr<XMLNode>& part) override;
    void removeIOMapFromTitleOfNavigetionItem() override;
    void changeTitleWithNode(const std::shared_ptr<XMLNode>& part);
    void selectItem(const std::shared_ptr<CNItem>& item) override;
    void backToStart();
    void didRemoveItemByTitle(const std::string& title) override;

    // The tool menu's rules and commands, its popovers and alerts
    // (MainViewControllerMenu.cpp, MainViewControllerMenuCommands.cpp).
    bool rollMenuShouldEnableItemWithTitle(UIRollMenu* menu, const std::string& title) override;
    void rollMenuDidSelectItem(UIRollMenu* menu, UIRollMenuItem* item) override;
    void rollMenuWillShow(UIRollMenu* menu) override;
    void rollMenuWillHide(UIRollMenu* menu) override;
    bool roolMenuItemShouldIgnoreUnselect(UIRollMenuItem* item) override;
    // The action of a vertical tool bar aimed at this screen: the tile's type
    // picks the tool, which runs as the tool menu's item of that tool does;
    // for the pen the tile's kept highlight says whether the pen is wanted on.
    void selectVTBarItem(VTBarItem* item);
    void willDismissPopoverView(CNPopoverView* popoverView) override;
    void didDismissPopoverView(CNPopoverView* popoverView) override;
    void hideMenu() override;
    void setMenuHidden(bool hidden);
    void updateMenu();
    void bringMenuToFront();
    void indexSelectedItem();
    void dismissPopoverAnimated(bool animated);
    void displaySettings();
    void displayGeneralInfo();
    void displayHelpPanel();
    // The panels the tool menu opens and the info bar (MainViewControllerPanels.cpp,
    // MainViewControllerHelp.cpp).
    void hideHelpPanel();
    const std::shared_ptr<CNInfoBar>& infoBar() const { return m_infoBar; }
    // YES unless the tool menu wholly covers the view (each frame as it is).
    bool dragButtonCanReact(const UIView& view) const override;
    // The share sheet with the captioned picture, pointing at the source;
    // `done` runs when the user has shared or cancelled.
    void presentShareSheet(const std::shared_ptr<UIView>& source, std::function<void()> done);
    // The share sheet of the "Share" command while it is up.
    const std::shared_ptr<UIViewController>& shareSheet() const { return m_shareSheet; }
    const std::shared_ptr<CNPenView>& penView() const { return m_penView; }
    const std::shared_ptr<XMLNode>& scalpelPart() const { return m_scalpelPart; }

    // Scalpel and I/O map (MainViewControllerScalpel.cpp).
    void enterToPartByScalpel();
    void simulateClickOnScalpel() { m_clickOnScalpel = true; }
    void hideVerticalToolBar() { }
    bool mainTransitionViewShouldGoToPart(MainTransitionView& view, const std::string& header) override;
    void mainTransitionViewWillEnterToPart(MainTransitionView& view, const std::shared_ptr<XMLNode>& part) override;
    void mainTransitionViewWillBackToPart(MainTransitionView& view, const std::shared_ptr<XMLNode>& part) override;
    void mainTransitionViewDidEnterToPart(MainTransitionView&, const std::shared_ptr<XMLNode>&) override { }

    // Layer mixing (MainViewControllerLayers.cpp).
    void applyAlphaLayerTransparency(const std::shared_ptr<UIButton>& button);
    void cancelAlphaLayerTransparency();
    void updateAdditionalLayer();
    void applyCustomMerge(UIView* alert);
    void exitFromMergedState();

    // Neighbours of later work, kept to the least that start-up needs.
    void showVerticalToolBar();
    void changeTitle() override;
    bool checkForSelectedPin();
    void checkPinsInfo();
    void hidePins() override;
    // The built-in pins of the view on screen (MainViewControllerPins.cpp).
    void createPins();
    void displayPins();
    void removeAllNormalPins();
    void selectPin(UIButton* pin);
    void checkForScans();
    // Section scans (MainViewControllerScans.cpp).
    void showScansControll(const std::string& referenceHeader, const std::string& cutName);
    void removeScanControll();
    void scansControll(ScansControll* panel, const std::string& viewName) override;
    std::shared_ptr<XMLNode> getCurrentViewSelected() const;
    bool needRemoveScanViews() const { return m_needRemoveScanViews; }
    const std::shared_ptr<UIImageView>& scanViewOne() const { return m_scanViewOne; }
    // What a step that must not run over the scan pictures does now.
    enum class ScanHold { Proceed, RetryNow, RetryLater };
    ScanHold holdForScanPictures();
    // The same for a choice filed on the cut itself, which stays on screen
    // with its picker: the line must be on the cut, and the scan pictures
    // are there again once it is.
    ScanHold holdForChoiceOnTheCut();
    // The navigation panel's "Nav" tab while it exists.
    std::shared_ptr<CNQuickNavigation> quickNavigation() const;
    void selectedFlagWithLabel(const std::string& label);
    // A user pin chosen in the index, named by where its record is filed.
    void customPinSelectedFromIndex(const UserPinPlace& place);
    bool selectedPin() const override { return m_selectedPinFromIndex.has_value() || m_customPinFromIndex.has_value(); }
    // A pin chosen in the index that waits for its view; the time of the
    // choice bounds how long it may hold the touches.
    void setSelectedPinFromIndex(std::optional<std::string> label);
    void setCustomPinFromIndex(std::optional<Value> record);
    // Quiz mode (MainViewControllerQuiz.cpp).
    void displayQuiz();
    bool isAllowStartQuiz();
    void setInQuizOn(bool on);
    void resetQuiz();
    void quitQuiz();
    void hideQuiz(bool reset);
    bool continueStartQuiz() const { return m_continueStartQuiz; }
    void setContinueStartQuiz(bool waiting) { m_continueStartQuiz = waiting; }
    // The question whether to quit the running quiz, while it is up.
    const std::shared_ptr<NSObject>& quitQuizAlert() const { return m_quitQuizAlert; }
    // Quiz: the one way out of quiz mode (the "Quiz" command with no quiz
    // running, the quit question's "Yes"), and the return, once quitting, to
    // the part on screen when quiz mode began.
    void endQuizMode();
    void returnToPartBeforeQuiz();
    // The pins shown before quiz mode, once the quit has brought the picture back.
    void displayPinsAfterQuiz();
    void alertViewDidDismissWithButtonIndex(NSObject* alert, int64_t buttonIndex);

    // The zoomable picture.
    UIView* viewForZoomingInScrollView(UIScrollView* scrollView) override;

    // What the content model asks of the controller.
    bool mainViewIsColored() override;
    bool isTouchesOff() override { return m_touchesOFF.load(); }
    void setTouchesOFF(bool off) override { m_touchesOFF.store(off); }
    bool isSwipeOn() override { return m_swipeOn; }
    bool isLoadingMerdgeLayers() override;
    void cancelScalpe() override;

    // What the view engine asks beyond the accessors below
    // (MainViewControllerScreenLink.cpp).
    int64_t interfaceOrientation() const override { return m_orientation; }
    void removeAdditionalLayerView() override;
    bool neighbourMoveFollows() override;
    void neighbourMoveStarts() override;
    void resumeAfterTurn(MoveAfterTurn move) override;
    bool strippingLayers() const override { return m_removeAllLigaments; }
    void trimBreadcrumbToHome() override;
    bool isLoadingDisplayShown() const override;
    void advanceLoadingDisplayByTurn() override;
    void fillLoadingDisplay() override;
    void finishLoadingDisplay() override;
    void raiseToolMenu() override;
    void disableLayerMixing() override;
    void closeMediaPopUpAndKeyboard() override;

    // Accessors other parts of the atlas use.
    const std::shared_ptr<UIImageView>& animationView() const override { return m_animationView; }
    const std::shared_ptr<MainTransitionView>& mainView() const override { return m_mainView; }
    const std::shared_ptr<UIView>& mainViewInScrollView() const override { return m_mainViewInScrollView; }
    const std::shared_ptr<PinchScrollView>& scrollViewForMain() const { return m_scrollViewForMain; }
    const std::shared_ptr<UIView>& rightDetailView() const override { return m_rightDetailView; }
    void setRightDetailView(std::shared_ptr<UIView> view) { m_rightDetailView = std::move(view); }
    const std::shared_ptr<CNHintsView>& hintView() const { return m_hintView; }
    const std::shared_ptr<UICustomSwitch>& hintSwitcher() const { return m_hintSwitcher; }
    const std::shared_ptr<CustomPinPopover>& customPinPopover() const { return m_customPinPopover; }
    const std::shared_ptr<CustomPinView>& customPin() const { return m_customPin; }
    const std::shared_ptr<LoadingProcess>& loadingProcess() const { return m_loadingProcess; }
    const std::shared_ptr<LayerList>& layers() const override { return m_layers; }
    const std::shared_ptr<std::vector<std::shared_ptr<UISlider>>>& sliders() const { return m_sliders; }
    const std::shared_ptr<std::vector<std::shared_ptr<UISwitch>>>& switchers() const { return m_switchers; }
    const std::shared_ptr<PartButtonList>& partButtons() const override { return m_partButtons; }
    const std::shared_ptr<ButtonList>& neighboringParts() const override { return m_neighboringParts; }
    const std::optional<std::string>& selectedPinFromIndex() const { return m_selectedPinFromIndex; }
    const std::optional<Value>& customPinFromIndex() const { return m_customPinFromIndex; }
    CGPoint center() const override { return m_center; }
    CGPoint pointBegan() const override { return m_pointBegan; }
    void setPointBegan(CGPoint point) { m_pointBegan = point; }
    bool isLoaded() const { return m_loaded; }
    bool isScalpel() const override { return m_clickOnScalpel; }
    void setClickOnScalpel(bool scalpel) override { m_clickOnScalpel = scalpel; }
    bool isPlay() const override { return m_play; }
    bool isMasterLayer() const override { return m_displayMaster.load(); }
    void setDisplayMaster(bool master) override { m_displayMaster.store(master); }
    bool directionAnimation() const { return m_directionAnimation; }
    void setNoSendNotifi(bool noSend) { m_noSendNotifi = noSend; }
    bool isDisplayPins() const { return m_isDisplayPins; }
    const std::shared_ptr<QuizView>& quizView() const { return m_quizView; }
    int32_t inQuiz() const override { return m_inQuiz; }
    void setInQuiz(int32_t inQuiz) { m_inQuiz = inQuiz; }
    void setInMultiPinQuiz(bool multi) { m_inMultiPinQuiz = multi; }
    bool inInverse() const { return m_inInverse; }
    void setInInverse(bool inverse) { m_inInverse = inverse; }
    const std::shared_ptr<XMLNode>& needPart() const override { return m_needPart; }
    // Drag-and-drop quiz: the coloured layer its question waits for, so the
    // coloured display that follows shows that layer (MainViewControllerQuiz.cpp).
    void setNeedPart(std::shared_ptr<XMLNode> part) override;
    const std::string& nameViewForPositions() const override { return m_nameViewForPositions; }
    const std::shared_ptr<UIImageView>& loadingImageView() const override { return m_loadingImageView; }
    const std::shared_ptr<AnimationPopUp>& animaitonPopUp() const { return m_animaitonPopUp; }
    void setAnimaitonPopUp(std::shared_ptr<AnimationPopUp> popUp) { m_animaitonPopUp = std::move(popUp); }
    const std::optional<std::string>& needShowAnimationPopUpID() const override { return m_needShowAnimationPopUpID; }
    // Read by the frame renderer's threads as well.
    std::shared_ptr<CUIImageView> additionalLayer() const override { return m_additionalLayer.load(); }
    void setAdditionalLayer(std::shared_ptr<CUIImageView> layer) { m_additionalLayer.store(std::move(layer)); }
    const std::shared_ptr<CNPopoverView>& popoverView() const { return m_popoverView; }
    std::shared_ptr<MasterLeftView> masterLeftSide() const { return m_masterLeftSide.lock(); }
    void setMasterLeftSide(const std::shared_ptr<MasterLeftView>& side) { m_masterLeftSide = side; }
    std::shared_ptr<CNIndex> indexView() const { return m_indexView.lock(); }
    const std::shared_ptr<HelpView>& helpView() const { return m_helpView; }
    const std::shared_ptr<ScansControll>& scansControll() const { return m_scansControll; }
    bool isInScans() const { return m_isInScans; }
    const std::shared_ptr<UIView>& descriptionMovieView() const { return m_descriptionMovieView; }
    const std::shared_ptr<UIRollMenu>& menu() const { return m_menu; }
    const std::shared_ptr<CNNavigationBar>& cNavigationBar() const { return m_cNavigationBar; }
    bool enableRotateAnimation() const { return m_enableRotateAnimation; }
    void setEnableRotateAnimation(bool enable) { m_enableRotateAnimation = enable; }
    void setVeryExtraStop(bool stop) override { m_veryExtraStop = stop; }
    bool continuePlayMovie() const { return m_continuePlayMovie; }
    void setContinuePlayMovie(bool waiting) { m_continuePlayMovie = waiting; }
    const std::shared_ptr<AVPlayerPlaybackViewController>& moviePlayer() const { return m_moviePlayer; }

    // Movies in the picture and the media pop-up (MainViewControllerMovies.cpp).
    void selectMovieFromIndex(const std::shared_ptr<XMLNode>& item);
    void playMovieFromObject();
    void playMovie();
    std::shared_ptr<CNMovieControlPanel> createControlPanelAndInsertWithIndex(int16_t index);
    void animationBeforePlayMovieAndStartPlay();
    void stopPlayMovie(NSObject* sender);
    bool stopPlayMovie();
    void endPlaybackMovie(NSObject* object) override;
    void removeMoviePlayer();
    void afterRemovingPlayer();
    bool isPlayMovie() const { return m_moviePlayer != nullptr; }
    bool isPauseMovie() const;
    bool checkOnMovies() const;
    void populateAndShowAnimationPopUp(const std::string& mediaID);
    void cancelShowAnimationPopUp();
    void isHeadsetPluggedIn();
    void callbackHeadphone();
    bool isPlayingMovie() const { return m_playMovie; }
    bool stopingPlayMovie() const { return m_stopingPlayMovie; }
    bool prePlayMovie() const { return m_prePlayMovie; }
    const std::shared_ptr<XMLNode>& movieAnimation() const { return m_animation; }
    const std::shared_ptr<XMLNode>& continuePlayMovieNode() const { return m_continuePlayMovieNode; }

    // What the panels (index, navigation, layer merging) use of the main screen.
    void setPopoverView(std::shared_ptr<CNPopoverView> popover) { m_popoverView = std::move(popover); }
    void setIndexView(const std::shared_ptr<CNIndex>& index) { m_indexView = index; }
    std::shared_ptr<CNLayersView> layerView() const { return m_layerView.lock(); }
    void setLayerView(const std::shared_ptr<CNLayersView>& panel) { m_layerView = panel; }
    const std::shared_ptr<XMLNode>& animation() const override { return m_animation; }
    int16_t betweenIndex() const { return m_betweenIndex; }
    void setDirectionAnimation(bool direction) { m_directionAnimation = direction; }

    // Pins chosen in the index, user-made pins, the pin settings
    // (MainViewControllerPinsFromIndex.cpp, MainViewControllerCustomPins.cpp).
    void afterselectPinFromIndexRotateToView(const std::string& view);
    void selectedFlagFromIndex();
    // The name under which the pins of the view on screen are filed.
    std::string pinViewKey() const;
    // An index choice of a pin on that view must wait for the scan pictures to go.
    bool waitsForScanPictures(const std::string& pinView);
    void removeAllCustomPins();
    void displayCustomPinPopover();
    void hideCustomPinPopover();
    bool isShowedCustomPinPopover() const { return m_customPinPopover != nullptr; }
    void customFlagSelected(CustomFlag* flag);
    void displayPinNoteChecker();
    // A user pin made by a drop joins the pins on the picture.
    void addCustomPin(const std::shared_ptr<CustomFlag>& flag);
    void removeCustomPin(const CustomFlag* flag);
    // Every pin keeps its size on screen while the picture zooms.
    void placePinsForZoom();
    // The "Add pin" popover slides in and out with the tool menu.
    void customPinPopoverFollowsMenu(bool menuShows);
    // Fades the "Add pin" popover and its handle, when shown, to the alpha over 0.15 s.
    void fadeCustomPinPopover(CGFloat alpha);
    // A user pin is being dragged, the new-pin handle too, or a pin's title is being edited.
    bool userPinInHand() const;
    // The popover and then its handle in front of everything beside them,
    // the tool menu included, so the handle can always be dragged out.
    void bringCustomPinPopoverToFront();
    const std::vector<std::shared_ptr<UIView>>& customPins() const { return m_customPins; }
    const std::shared_ptr<UIView>& pinNoteBackgroud() const { return m_pinNoteBackgroud; }
    static constexpr long kLegendsImageTag = 19811;

private:
    // Pins chosen in the index: the end-of-turn observer is registered once per choice.
    bool m_observesEndOfTurnForPin { false };
    void selectPinOfIndex(std::weak_ptr<UIButton> pin);
    // The user pins of the view on screen, or only the one chosen in the index.
    void displayCustomPins();
    // The place the pending user pin names: its "part", "view" and "id" are
    // set from the keys it is filed under when it is chosen.
    UserPinPlace pendingUserPinPlace() const;
    // The choice of `place` again, if it is still the pending one.
    void retryUserPinFromIndex(const UserPinPlace& place);

    void layOutInterface();
    // Steps of a turn that run later on the run loop.
    void changeViewOnByName(const std::string& name);
    void continueBackToPreviousPart();
    void continueGoToPart();
    void continueAddLayer();
    void makeToolMenu();
    void makeHintsSwitch();
    // The pending navigation's next step after a part change; false when the
    // change ends here.
    bool continuePendingNavigation();
    bool hasLayerViews() const { return m_layers && !m_layers->empty(); }

    std::shared_ptr<UIImageView> m_animationView;
    std::shared_ptr<MainTransitionView> m_mainView;
    std::shared_ptr<UIView> m_mainViewInScrollView;
    std::shared_ptr<PinchScrollView> m_scrollViewForMain;
    std::shared_ptr<UIActivityIndicatorView> m_activitiView;
    std::shared_ptr<CNHintsView> m_hintView;
    std::shared_ptr<UICustomSwitch> m_hintSwitcher;
    std::shared_ptr<CustomPinPopover> m_customPinPopover;
    std::shared_ptr<CustomPinView> m_customPin;
    bool m_customAlertLock { false };
    std::vector<std::shared_ptr<UIView>> m_customPins;
    int64_t m_orientation { 0 };
    std::shared_ptr<LoadingProcess> m_loadingProcess;
    std::weak_ptr<XMLNode> m_pinfos;
    std::shared_ptr<XMLNode> m_animation;
    std::shared_ptr<LayerList> m_layers;
    std::shared_ptr<std::vector<std::shared_ptr<UISlider>>> m_sliders;
    std::shared_ptr<PartButtonList> m_partButtons;
    std::optional<std::string> m_selectedPinFromIndex;
    bool m_zoomOn { false };
    CGPoint m_center {};
    CGPoint m_pointBegan {};
    CGPoint m_touchBegan {};
    CGPoint m_previousPoint {};
    bool m_loaded { false };
    std::string m_fromView;
    std::string m_toView;
    std::string m_viewExistOfAdditionalView;
    double m_touchUp { 0 };
    double m_touchDown { 0 };
    double m_notificationTime { 0 };
    bool m_clickOnScalpel { false };
    bool m_play { false };
    bool m_plusRotate { false };
    bool m_fromMain { false };
    bool m_touchmove { false };
    std::atomic<bool> m_touchesOFF { false };
    bool m_displayPinsAfterRotate { false };
    bool m_extraStop { false };
    bool m_makeRetry { false };
    int32_t m_flagCreated { 0 };
    std::atomic<bool> m_displayMaster { false };
    bool m_displayLayersOfMain { false };
    bool m_prePlayMovie { false };
    bool m_animationFadeOfLayers { false };
    bool m_directionAnimation { false };
    bool m_noSendNotifi { false };
    bool m_swipeOn { false };
    bool m_makeRequestOfTap { false };
    bool m_afterStopSpin { false };
    bool m_isDisplayPins { false };
    bool m_stopingPlayMovie { false };
    bool m_playMovie { false };
    bool m_continuePlayMovie { false };
    std::shared_ptr<XMLNode> m_continuePlayMovieNode;
    std::shared_ptr<UIView> m_descriptionMovieView;
    std::shared_ptr<UIView> m_pinNoteBackgroud;
    int16_t m_betweenIndex { -1 };
    int16_t m_globalIndexBeforeTouches { 0 };
    std::shared_ptr<QuizView> m_quizView;
    int32_t m_inQuiz { 0 };
    bool m_continueStartQuiz { false };
    bool m_inMultiPinQuiz { false };
    // Quiz mode: the quit question and what hands its answer to the controller.
    std::shared_ptr<NSObject> m_quitQuizAlert;
    std::shared_ptr<NSObject> m_quitQuizAlertDelegate;
    // Quiz: the header of the part on screen when quiz mode began, whether
    // its pins were shown, and whether they wait for the return to that part.
    std::string m_partBeforeQuiz;
    bool m_pinsBeforeQuiz { false };
    bool m_pinsAfterReturnFromQuiz { false };
    int32_t m_tapCount { 0 };
    double m_lastTapActionInterval { 0 };
    double m_nextImageTimeinterval { 0 };
    bool m_veryExtraStop { false };
    std::shared_ptr<ButtonList> m_neighboringParts;
    bool m_inInverse { false };
    CGPoint m_touchPoint {};
    int16_t m_previousTouchesMovedEventCount { 0 };
    std::shared_ptr<XMLNode> m_needPart;
    std::string m_nameViewForPositions;
    bool m_continueBack { false };
    bool m_continueGoToPartBool { false };
    bool m_continueScalpelPlus { false };
    bool m_removeAllLigaments { false };
    std::optional<Value> m_customPinFromIndex;
    double m_pendingPinChosenTime { 0 };
    std::shared_ptr<UIImageView> m_loadingImageView;
    double m_timeUpdateTitle { 0 };
    std::shared_ptr<AnimationPopUp> m_animaitonPopUp;
    std::optional<std::string> m_needShowAnimationPopUpID;
    std::atomic<std::shared_ptr<CUIImageView>> m_additionalLayer;
    std::shared_ptr<XMLNode> m_scalpelPart;
    std::shared_ptr<CNPopoverView> m_popoverView;
    std::shared_ptr<NSObject> m_lastAlertView;
    int16_t m_touchesCount { 0 };
    std::shared_ptr<CNPenView> m_penView;
    std::shared_ptr<UIImageView> m_messageView;
    std::weak_ptr<CNLayersView> m_layerView;
    std::shared_ptr<ScansControll> m_scansControll;
    std::shared_ptr<UIImageView> m_scanViewOne;
    std::shared_ptr<UIImageView> m_scanViewTwo;
    bool m_isInScans { false };
    bool m_needPinInScan { false };
    bool m_needRemoveScanViews { false };
    std::string m_viewToGoAfterIndex;
    bool m_continuePressColored { false };
    double m_lastLaunchCreateImage { 0 };
    // The image-preparation thread while it runs; an empty id is nil.
    std::atomic<std::thread::id> m_createImages {};
    std::shared_ptr<UIRollMenu> m_menu;
    bool m_enableRotateAnimation { false };
    std::shared_ptr<AVPlayerPlaybackViewController> m_moviePlayer;
    std::shared_ptr<CNNavigationBar> m_cNavigationBar;
    std::shared_ptr<UIView> m_rightDetailView;
    std::weak_ptr<MasterLeftView> m_masterLeftSide;
    std::weak_ptr<MasterLeftController> m_masterLeftController;
    std::shared_ptr<std::vector<std::shared_ptr<UISwitch>>> m_switchers;
    std::shared_ptr<HelpView> m_helpView;
    std::weak_ptr<CNIndex> m_indexView;
    // Commands of the tool menu, each after the dispatch's own guards.
    void addLayerCommand(UIRollMenu& menu);
    void removeLayerCommand(UIRollMenu& menu);
    void pinsCommand(UIRollMenuItem& item);
    void penCommand(UIRollMenu& menu, UIRollMenuItem& item);
    void shareCommand(UIRollMenuItem& item);
    void mixLayersCommand(UIRollMenuItem& item);
    void videoCommand(UIRollMenuItem& item);
    void moreCommand(UIRollMenuItem& item);
    void presentPopover(const std::shared_ptr<CNPopoverView>& popover, const std::shared_ptr<UIView>& target);
    void releasePopover();
    // The panels the tool menu opens, and the info bar's place on screen
    // (MainViewControllerPanels.cpp).
    void indexCommand(UIRollMenuItem& item);
    void navigationCommand(UIRollMenuItem& item);
    void presentLayersPanel(UIRollMenuItem& item);
    void presentGeneralInfo();
    void presentPinSettings();
    void stopNavigationPanelTouches();
    void makeInfoBar();
    std::shared_ptr<CNInfoBar> m_infoBar;
    void retryApplyAlphaLayerTransparency();
    void stillPictureOfExactView();
    // Takes both scan pictures away; nothing waits for them any more.
    void dropScanPictures();
    // The two empty scan pictures over the organ, for the picker to fade through.
    void makeScanPictures();

    std::shared_ptr<UIViewController> m_shareSheet;
    // A crumb insertion that waits for the bar's trim to the home crumb.
    std::shared_ptr<XMLNode> m_pendingCrumbInsertion;
};
