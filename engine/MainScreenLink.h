#pragma once

#include "content/MainControllerLink.h"
#include "platform/graphics/CGGeometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CUIImageView;
class MainTransitionView;
class UIButton;
class UIImage;
class UIImageView;
class UIView;
class XMLNode;

// A move that waits for the organ to reach a main view: the end of that turn
// resumes it.
enum class MoveAfterTurn {
    BackToPreviousPart,
    GoToPart,
    AddLayer,
};

// What the view engine reads of the main screen and asks of it: the picture
// and its layer views, the part buttons and edge buttons, the part being
// sought, the mirror and scalpel state, the breadcrumb bar, the loading
// display and the frame preparation, the tool menu, and the pins and media
// that a move must clear away. The main screen's controller implements it;
// the engine finds it through the store, beside what the model asks.
class MainScreenLink : public MainControllerLink {
public:
    using LayerList = std::vector<std::shared_ptr<CUIImageView>>;
    // Part buttons by header, in the order they were made (hit tests walk it).
    using PartButtonList = std::vector<std::pair<std::string, std::shared_ptr<UIButton>>>;
    using ButtonList = std::vector<std::shared_ptr<UIButton>>;

    // The one main screen, as the store keeps it; none while the store's
    // controller is not one.
    static std::shared_ptr<MainScreenLink> fromStore();
    // The open animation block ends by calling `end` on the main screen.
    static void endAnimationsWith(const std::shared_ptr<MainScreenLink>& screen, void (MainScreenLink::*end)());

    // The picture: its containers, the turntable's view and the layer views.
    virtual const std::shared_ptr<MainTransitionView>& mainView() const = 0;
    virtual const std::shared_ptr<UIView>& mainViewInScrollView() const = 0;
    virtual const std::shared_ptr<UIImageView>& animationView() const = 0;
    virtual const std::shared_ptr<UIView>& rightDetailView() const = 0;
    // The centre the layer views come to rest at.
    virtual CGPoint center() const = 0;
    // Where the touch on the picture began (a double tap enters the part there).
    virtual CGPoint pointBegan() const = 0;
    virtual int64_t interfaceOrientation() const = 0;
    // The layer views, bottom first, shared with the transition geometry.
    virtual const std::shared_ptr<LayerList>& layers() const = 0;
    // The mixed-in layer's view (also read by the frame renderer's threads).
    virtual std::shared_ptr<CUIImageView> additionalLayer() const = 0;
    // The mixed-in layer's view leaves the layer list and the picture.
    virtual void removeAdditionalLayerView() = 0;
    virtual void updateLayersAndCustomizeBubbles() = 0;
    virtual void updateNameViewForPositions() = 0;
    // The view name the zoom records of the picture are looked up under.
    virtual const std::string& nameViewForPositions() const = 0;
    virtual void changeViewAndTitleAtGlobalIndexAndTitle(bool updateTitle) = 0;
    // A main view's picture of the turntable, by the layer picture's name.
    virtual std::shared_ptr<UIImage> getImageWithGlobalAndSrc(const std::string& src) const = 0;
    // The picture is shown mirrored (a part's twin on the other side).
    virtual bool isInverse() const = 0;
    virtual void setInverse(bool inverse) = 0;

    // The part buttons and the edge buttons to neighbouring parts: lists
    // shared with the transition geometry.
    virtual const std::shared_ptr<PartButtonList>& partButtons() const = 0;
    virtual const std::shared_ptr<ButtonList>& neighboringParts() const = 0;
    virtual void updateNeighboringParts() = 0;
    virtual bool dragButtonCanReact(const UIView& view) const = 0;
    // A neighbour move waits for the part change under way to end.
    virtual bool neighbourMoveFollows() = 0;
    // The neighbour move begins: it waits no more.
    virtual void neighbourMoveStarts() = 0;

    // The part being sought by a navigation, and the way to it.
    virtual const std::shared_ptr<XMLNode>& needPart() const = 0;
    virtual void setNeedPart(std::shared_ptr<XMLNode> part) = 0;
    virtual void cleanMovingToPart() = 0;
    // YES when the controller has taken the layer steps of the way on.
    virtual bool layersTransitionsFromDelegator(const std::shared_ptr<XMLNode>& part) = 0;
    // The move waits for the turn to the main view, whose end resumes it.
    virtual void resumeAfterTurn(MoveAfterTurn move) = 0;
    // The layers come off one after another (a turn to a view that only the
    // part without them has): the frames wait for the last step.
    virtual bool strippingLayers() const = 0;

    // The scalpel (adding and removing layers) and the coloured layer.
    virtual bool isScalpel() const = 0;
    virtual void setClickOnScalpel(bool scalpel) = 0;
    virtual void pressColoredOnVTBar() = 0;

    // Moves and their ends on the main screen.
    virtual bool busy() const = 0;
    virtual bool noNeed() const = 0;
    virtual bool isPlay() const = 0;
    virtual void setVeryExtraStop(bool stop) = 0;
    virtual void launcherCreateImages() = 0;
    virtual void endAnimationOfChangePart() = 0;

    // The breadcrumb bar.
    virtual void changeTitle() = 0;
    virtual void insertItemWithName(const std::shared_ptr<XMLNode>& part) = 0;
    virtual void moveToItemWithName(const std::shared_ptr<XMLNode>& part) = 0;
    virtual void removeIOMapFromTitleOfNavigetionItem() = 0;
    // Only the home crumb stays.
    virtual void trimBreadcrumbToHome() = 0;

    // The frame preparation and the loading display.
    virtual void preloadCreateImages() = 0;
    virtual bool isMasterLayer() const = 0;
    virtual void setDisplayMaster(bool master) = 0;
    virtual void clearCreateImages() = 0;
    virtual void afterLoadingOfMainViewsIfItSystem(bool isSystem) = 0;
    virtual void addLoadingProcessView() = 0;
    virtual void addprogress() = 0;
    // The view the frames of a build show in as they load.
    virtual const std::shared_ptr<UIImageView>& loadingImageView() const = 0;
    virtual bool loaderIndicatiorVisible() const = 0;
    virtual bool isLoadingDisplayShown() const = 0;
    // One turn of the extra views was found cached.
    virtual void advanceLoadingDisplayByTurn() = 0;
    // The bar stands full.
    virtual void fillLoadingDisplay() = 0;
    // The bar stands full and the display goes.
    virtual void finishLoadingDisplay() = 0;

    // The tool menu.
    virtual void hideMenu() = 0;
    // The menu above the part buttons just made.
    virtual void raiseToolMenu() = 0;
    // "Mix Layers" goes off while a move changes the layers.
    virtual void disableLayerMixing() = 0;

    // Pins, media, the index and the quiz, which a move clears away or waits for.
    virtual void hidePins() = 0;
    virtual bool selectedPin() const = 0;
    virtual const std::optional<std::string>& needShowAnimationPopUpID() const = 0;
    // The media pop-up closes at once and the index puts its keyboard away.
    virtual void closeMediaPopUpAndKeyboard() = 0;
    // The movie shown in the picture, if any.
    virtual const std::shared_ptr<XMLNode>& animation() const = 0;
    virtual int32_t inQuiz() const = 0;
};
