#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MainScreenLink;
class UIImage;
struct RenderSnapshot;

// The four quarter turns of the organ between its main views, 9 pictures each,
// built after every change of the shown part; and the chain that queues the
// extra turns to the superior, inferior and section views.
//
// The sequences are written by the image-preparation thread and by the short
// threads around a movie, and read on the main thread: they sit behind a mutex
// and are handed out as copies.
class MainInBetweenLoader : public NSObject {
public:
    using ImageList = std::vector<std::shared_ptr<UIImage>>;

    static std::shared_ptr<MainInBetweenLoader> center();
    void init() override;

    void createImagesOfArea();
    // Main thread: starts decoding the shown part's own frames of the four
    // quarter turns (master layer only), for a build of them that is about
    // to start; it then finds them decoded.
    void prefetchMasterTurns();
    // `callbackArray`: the operation to run on the main thread when done.
    void loadJustLastRotateAndMakeCallback(std::function<void()> callbackArray);
    void cleanLastQuarter();

    void createImagesSuperior();
    void createImagesInferior();
    void createImagesCross();
    void createImagesTrans();
    void clearCachedImages();

    ImageList ant2lat() const { return sequence(m_ant2lat); }
    ImageList lat2pos() const { return sequence(m_lat2pos); }
    ImageList ant2med() const { return sequence(m_ant2med); }
    ImageList med2pos() const { return sequence(m_med2pos); }
    void setAnt2lat(ImageList list) { setSequence(m_ant2lat, std::move(list)); }
    void setLat2pos(ImageList list) { setSequence(m_lat2pos, std::move(list)); }
    void setAnt2med(ImageList list) { setSequence(m_ant2med, std::move(list)); }
    void setMed2pos(ImageList list) { setSequence(m_med2pos, std::move(list)); }
    // The picture of one rotation step (0..35), or null when its sequence is
    // not built that far.
    std::shared_ptr<UIImage> imageForStep(int step) const;

private:
    // The main screen whose loading display counts the extra turns.
    std::shared_ptr<MainScreenLink> loadingScreen();
    ImageList sequence(const ImageList& list) const;
    void setSequence(ImageList& list, ImageList value);
    void buildTurn(const std::string& from, const std::string& to, ImageList& into, const RenderSnapshot& snapshot, bool master);
    void createExtraTurns(int set, std::function<void()> next);
    std::function<void()> step(void (MainInBetweenLoader::*member)());
    void endOfExtraTurns();

    mutable std::mutex m_mutex;
    ImageList m_ant2lat;
    ImageList m_lat2pos;
    ImageList m_ant2med;
    ImageList m_med2pos;
    std::weak_ptr<MainScreenLink> m_loadingScreen;
};
