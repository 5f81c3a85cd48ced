#pragma once

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIImage;
class XMLNode;

// Where the pictures of a turn live, for the frame renderer: the in-between
// frames of one layer in the bundle (forward or reverse folder), the end
// picture, the cache folder, and the order in which frames enter a sequence.
class FramePictures {
public:
    struct Frame {
        std::string path;
        bool forward { true };
    };

    // Frame k (1..9) of the turn from `from` to `to` for one layer (a part or a
    // system node): nothing when the layer has no picture of view `from`.
    // `intoMemory` picks the end picture of the quarter turns.
    static std::optional<Frame> framePath(const std::shared_ptr<XMLNode>& layer, const std::string& from, const std::string& to, int k, bool intoMemory);
    // The same from the layer's picture of view `from` ("src"), for threads
    // that must not walk the model.
    static std::optional<Frame> framePath(const std::optional<std::string>& src, const std::string& from, const std::string& to, int k, bool intoMemory);
    // The cache index n (1..9) of frame k of a turn from a main view: n = 9
    // lies next to the main view, n = 1 is the derived view's own picture,
    // whichever folder the frames came from.
    static int cacheIndex(int k, bool forward);
    // Whether frame k is put at the front of its sequence rather than appended.
    static bool goesToFront(const std::string& from, const std::string& to, int k, bool reverseFolder);
    // Frames 1..9 of one layer's turn, nearest to frame k first: nearness is
    // the frames' distance on screen as the organ turns from `from` to `to`
    // (the end picture, frame 9, stands beside frame 1 or frame 8).
    static std::vector<int> framesNearestTo(int k, const std::string& from, const std::string& to, bool forward, bool intoMemory);

    // A picture of the bundle or of the frame cache. One that is missing or
    // cannot be decoded is reported on stderr, once per file, and answers
    // nothing: the content is damaged, and the screen shows a neighbour.
    static std::shared_ptr<UIImage> loadPicture(const std::string& path);
    // Frame k of one layer's turn; when it cannot be loaded, the nearest
    // frame of the same turn that can, so a damaged frame never shows black.
    static std::shared_ptr<UIImage> loadNearestFrame(const std::shared_ptr<XMLNode>& layer, const std::string& from, const std::string& to, int k, bool intoMemory);
    static std::shared_ptr<UIImage> loadNearestFrame(const std::optional<std::string>& src, const std::string& from, const std::string& to, int k, bool intoMemory);

    static std::string resourcesDirectory();
    static std::string cachesDirectory();
    // Writes under a temporary name, then renames: a reader never sees a part.
    static bool writePNGAtomically(const std::shared_ptr<UIImage>& image, const std::string& path);

    // The nine frames of one layer, decoded ahead in frame order by two
    // threads, so that the decoding overlaps the renderer's pauses between
    // frames without holding many pictures (and threads) at once. A frame that
    // cannot be loaded is taken as its nearest frame that can.
    class Prefetch {
    public:
        bool forward() const { return m_forward; }
        std::shared_ptr<UIImage> take(int k);

    private:
        friend class FramePictures;
        struct Frames {
            std::string paths[9];
            std::promise<std::shared_ptr<UIImage>> pictures[9];
            std::atomic<int> next { 0 };
        };
        bool m_forward { true };
        std::vector<int> m_nearest[9];
        std::shared_future<std::shared_ptr<UIImage>> m_frames[9];
        // Waited for when the prefetch goes, so no decoder outlives it.
        std::vector<std::future<void>> m_decoders;
    };
    static Prefetch prefetch(const std::shared_ptr<XMLNode>& layer, const std::string& from, const std::string& to);
    static Prefetch prefetch(const std::optional<std::string>& src, const std::string& from, const std::string& to);
};
