#pragma once

#include <memory>
#include <string>

class MainTransitionView;
class XMLNode;

// What the transition view asks and tells the main controller around each
// move. A controller that does not take this on is never asked to veto.
class MainTransitionViewDelegate {
public:
    virtual ~MainTransitionViewDelegate() = default;
    // NO holds the navigation back; it is asked again 0.1 s later.
    virtual bool mainTransitionViewShouldGoToPart(MainTransitionView& view, const std::string& header) = 0;
    virtual void mainTransitionViewWillEnterToPart(MainTransitionView& view, const std::shared_ptr<XMLNode>& part) = 0;
    virtual void mainTransitionViewWillBackToPart(MainTransitionView& view, const std::shared_ptr<XMLNode>& part) = 0;
    virtual void mainTransitionViewDidEnterToPart(MainTransitionView& view, const std::shared_ptr<XMLNode>& part) = 0;
};
