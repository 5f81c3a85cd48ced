#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGGeometry.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIEvent;
class UITouchSet;
class XMLNode;

// The view model: the fixed list of 22 view names, the main and exact views
// shown, the way from one view to another and the swipe rules. It draws
// nothing; every turn it decides on goes to the main controller.
class Logic : public NSObject {
public:
    static std::shared_ptr<Logic> center();
    // Drops the singleton so that the next center() starts afresh (tests only).
    static void resetCenter();

    void init() override;

    // State.
    const std::string& currentExactView() const { return m_selectedExactView; }
    void setCurrentExactView(const std::string& view) { m_selectedExactView = view; }
    const std::string& selectedView() const { return m_selectedView; }
    void setSelectedView(const std::string& view) { m_selectedView = view; }
    const std::string& currentView() const { return m_selectedView; }
    const std::optional<std::string>& previousView() const { return m_previousView; }
    void setPreviousView(std::optional<std::string> view) { m_previousView = std::move(view); }
    int32_t needIndexView() const { return m_needIndexView; }
    void setNeedIndexView(int32_t index) { m_needIndexView = index; }
    int32_t needIndexViewLast() const { return m_needIndexViewLast; }
    void setNeedIndexViewLast(int32_t index) { m_needIndexViewLast = index; }
    const std::optional<std::string>& needNameViewLast() const { return m_needNameViewLast; }
    void setNeedNameViewLast(std::optional<std::string> name) { m_needNameViewLast = std::move(name); }
    bool changeZoom() const { return m_changeZoom; }
    void setChangeZoom(bool on) { m_changeZoom = on; }
    void changeZoomOff() { m_changeZoom = false; }
    int16_t sectionPosition() const { return m_sectionPosition; }
    void setSectionPosition(int16_t position) { m_sectionPosition = position; }
    bool navState() const { return m_navState.load(); }
    void setNavState(bool state) { m_navState.store(state); }
    int16_t maxViewsButtonsForView() const { return m_maxViewsButtonsForView; }
    void setMaxViewsButtonsForView(int16_t count) { m_maxViewsButtonsForView = count; }
    const std::vector<std::string>& staticViews() const { return m_staticViews; }
    void setStaticViews(std::vector<std::string> views) { m_staticViews = std::move(views); }
    CGPoint touchBegan() const { return m_touchBegan; }
    // Abandons the pending targets of a multi-step turn.
    void removeNeeds();

    // Look-ups by index in the fixed list; -1 for a name outside it.
    int32_t getIndex() const { return indexOfView(m_selectedView); }
    int32_t getPreIndex() const;
    int16_t indexOfCurrectExactView() const { return indexOfView(m_selectedExactView); }
    int16_t indexOfView(const std::string& name) const;
    int32_t getIndexForView(const std::string& name) const { return indexOfView(name); }
    static int32_t getMainView(int32_t index);
    static int32_t getMainViewFromSections(int32_t index) { return getMainView(index); }
    int32_t getMainViewIndex() const { return getMainView(getIndex()); }
    std::optional<std::string> getMainViewName();

    // Classification.
    bool isMajor(const std::string& name) const;
    bool isMajor() const { return isMajor(m_selectedExactView); }
    static bool isSuperior(int32_t index) { return index >= 4 && index <= 7; }
    static bool isInferior(int32_t index) { return index >= 8 && index <= 11; }
    static bool isSuperiorHeder(const std::string& name);
    static bool isInferiorHeder(const std::string& name);
    bool isSuperior() const { return isSuperiorHeder(m_selectedExactView); }
    bool isInferior() const { return isInferiorHeder(m_selectedExactView); }
    bool isTransSection(const std::string& name) const;
    bool isCrossSection(const std::string& name) const;
    bool isTransSection() const { return isTransSection(m_selectedExactView); }
    bool isCrossSection() const { return isCrossSection(m_selectedExactView); }
    bool isTransSectionBottomOrTop(const std::string& name) const;
    // 0..3 for the main view a name belongs to; -1 when its chain of derived
    // views never reaches one.
    int32_t getMajorViewIndexOfView(const std::string& name);
    int32_t getMajorViewIndex() { return getMajorViewIndexOfView(m_selectedExactView); }
    static std::optional<std::string> cutMajorViewName(int32_t index);

    // Views of the shown part that belong to the current main view.
    std::optional<std::string> superiorViewHeaderForCurrentView() { return infSupViewHeaderForCurrentView(false); }
    std::optional<std::string> inferiorViewHeaderForCurrentView() { return infSupViewHeaderForCurrentView(true); }
    std::optional<std::string> infSupViewHeaderForCurrentView(bool inferior);
    std::optional<std::string> firstCrossSectionName();
    std::optional<std::string> firstTransSectionName();

    // Moving.
    void goToView(int32_t index);
    void goToViewByName(const std::string& name);
    void updateCurrentView(int32_t step);

    // Swipes on the picture, measured in the main controller's root view.
    void touchesBegan(const UITouchSet& touches, UIEvent* event);
    void touchesMoved(const UITouchSet& touches, UIEvent* event);
    void touchesEnded(const UITouchSet&, UIEvent*) { }

    // Geometry.
    static float getDistanceBeetwenX(CGPoint a, CGPoint b);
    static float getDistanceBeetwenY(CGPoint a, CGPoint b);
    static double distanceBetweenTwoPoints(CGPoint a, CGPoint b);

    // The part on screen (the coloured part while the main view shows it) and
    // its view of that header; the pins read both.
    std::shared_ptr<XMLNode> shownPart() const;
    std::shared_ptr<XMLNode> viewOfShownPart(const std::string& name) const;

private:
    std::shared_ptr<XMLNode> viewsOfShownPart() const;
    bool isViewAvailable(const std::string& name) const;
    static int32_t mainViewIndexOfPrefix(const std::string& name);

    std::vector<std::string> m_staticViews;
    std::string m_selectedView { "Anterior" };
    std::optional<std::string> m_previousView;
    std::string m_selectedExactView { "Anterior" };
    CGPoint m_touchBegan;
    int32_t m_needIndexView { -1 };
    int32_t m_needIndexViewLast { -1 };
    std::optional<std::string> m_needNameViewLast;
    bool m_changeZoom { false };
    int32_t m_startCountTouches { 0 };
    std::vector<std::string> m_transSectionPattern;
    std::vector<std::string> m_crossSectionPattern;
    std::vector<std::string> m_positionSectionPattern;
    std::atomic<bool> m_navState { false };
    int16_t m_maxViewsButtonsForView { 0 };
    int16_t m_sectionPosition { -1 };
};
