/*
 * Turns a layer's view picture and a pair of view names into the files of a nine-frame turn, and
 * loads them with neighbours standing in for frames that fail. The framePath overloads settle
 * folder direction and file name; loadNearestFrame and prefetch both build on them and on the
 * order from framesNearestTo. A prefetch resolves its paths on the calling thread, then shares
 * them with its decoder threads, and take waits for their results. The overloads that accept a
 * layer only look up its source and pass it on.
 */
#include "engine/FramePictures.h"

#include "content/XMLNode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIImage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unistd.h>

namespace {

std::string join(const std::string& folder, const std::string& name)
{
    return stringByAppendingPathComponent(folder, name);
}

constexpr int kDecoders = 2;

// The digit 0 follows the frame number, so frame 3 of base "Lateral" is "Lateral_30.png".
std::string numberedFrame(const std::string& base, int k)
{
    return base + "_" + std::to_string(k) + "0.png";
}

std::optional<std::string> viewSource(const std::shared_ptr<XMLNode>& layer, const std::string& view)
{
    if (!layer)
        return std::nullopt;
    auto views = layer->findChild("views");
    if (!views)
        return std::nullopt;
    auto element = views->findChild("view", view, "header");
    if (!element)
        return std::nullopt;
    return element->getSrc();
}

// Frame 9 of a turn is the picture of the view it starts from (rather than
// the one it ends at) for the first quarter turn, and for the turns from
// Lateral when they go into memory.
bool endPictureIsFrom(const std::string& from, const std::string& to, bool intoMemory)
{
    return (from == "Anterior" && to == "Lateral") || (from == "Lateral" && intoMemory);
}

}

std::string FramePictures::resourcesDirectory()
{
    return NSBundle::mainBundle().resourcePath();
}

std::string FramePictures::cachesDirectory()
{
    return NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, true).front();
}

std::optional<FramePictures::Frame> FramePictures::framePath(const std::shared_ptr<XMLNode>& layer, const std::string& from, const std::string& to, int k, bool intoMemory)
{
    return framePath(viewSource(layer, from), from, to, k, intoMemory);
}

// With src "x/Anterior.png" and a turn to Lateral, the forward frame 1 is
// "x/Anterior/Lateral_10.png" and the reverse one "x/Lateral/Anterior_10.png". The path returned
// is not checked for existence; a missing file shows up only on loading.
std::optional<FramePictures::Frame> FramePictures::framePath(const std::optional<std::string>& src, const std::string& from, const std::string& to, int k, bool intoMemory)
{
    if (!src)
        return std::nullopt;
    auto resources = resourcesDirectory();
    auto folder = stringByDeletingLastPathComponent(*src);

    Frame frame;
    auto forwardBase = join(stringByDeletingPathExtension(*src), to);
    // Frame 1 of the forward folder decides for the whole turn, whatever k is, so all nine frames
    // agree on the direction.
    frame.forward = NSFileManager::defaultManager().fileExistsAtPath(join(resources, numberedFrame(forwardBase, 1)));
    if (k < 9) {
        auto base = frame.forward ? forwardBase : join(join(folder, to), from);
        frame.path = join(resources, numberedFrame(base, k));
        return frame;
    }
    // Frame 9 has no numbered file: it is a view's own picture, beside the source picture.
    frame.path = join(resources, join(folder, (endPictureIsFrom(from, to, intoMemory) ? from : to) + ".png"));
    return frame;
}

// Forward, frames 1 and 9 give 9 and 1; reverse, frames 1, 8 and 9 give 2, 9 and 1. Both mappings
// use each index once.
int FramePictures::cacheIndex(int k, bool forward)
{
    // A forward folder runs from the main view (frame 1) to the derived view
    // (frame 9, its picture); a reverse folder's frames 1..8 run from the
    // derived view back to the main view, and frame 9 is still the derived
    // view's picture.
    if (forward)
        return 10 - k;
    return k == 9 ? 1 : k + 1;
}

bool FramePictures::goesToFront(const std::string& from, const std::string& to, int k, bool reverseFolder)
{
    if (k == 9)
        return (from == "Anterior" && to == "Lateral") || from == "Lateral";
    // Reverse frames arrive last-on-screen first, so putting each at the front turns 1..8 into
    // 8..1, the order of the turn.
    return reverseFolder;
}

std::vector<int> FramePictures::framesNearestTo(int k, const std::string& from, const std::string& to, bool forward, bool intoMemory)
{
    // Place on screen from the start of the turn (0) to its end (9). A forward
    // folder holds the turn itself, frame 1 next to `from`; a reverse folder
    // holds the turn back, frame 1 next to `to`.
    auto place = [&](int frame) {
        if (frame == 9)
            return endPictureIsFrom(from, to, intoMemory) ? 0 : 9;
        return forward ? frame : 9 - frame;
    };
    std::vector<int> frames { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    int origin = place(k);
    // Forward with frame 9 at the end, k = 3 gives 3, 2, 4, 1, 5, 6, 7, 8, 9: on equal distance
    // the earlier place wins. No two frames share a place, so k itself comes first.
    std::stable_sort(frames.begin(), frames.end(), [&](int a, int b) {
        int da = std::abs(place(a) - origin);
        int db = std::abs(place(b) - origin);
        return da != db ? da < db : place(a) < place(b);
    });
    return frames;
}

std::shared_ptr<UIImage> FramePictures::loadPicture(const std::string& path)
{
    if (auto picture = UIImage::imageWithContentsOfFile(path))
        return picture;
    static std::mutex mutex;
    static std::set<std::string> reported;
    // The threads of a prefetch can fail at the same time; the lock guards the set and spans the
    // second decode, which runs only on a path's first failure.
    std::lock_guard lock(mutex);
    if (reported.insert(path).second) {
        // The decoder says why; it refuses absurd sizes from the header alone.
        auto why = ImageCodec::decodeFile(path).error;
        std::fprintf(stderr, "velmora: cannot show a picture: %s\n", why.empty() ? path.c_str() : why.c_str());
    }
    return nullptr;
}

std::shared_ptr<UIImage> FramePictures::loadNearestFrame(const std::shared_ptr<XMLNode>& layer, const std::string& from, const std::string& to, int k, bool intoMemory)
{
    return loadNearestFrame(viewSource(layer, from), from, to, k, intoMemory);
}

std::shared_ptr<UIImage> FramePictures::loadNearestFrame(const std::optional<std::string>& src, const std::string& from, const std::string& to, int k, bool intoMemory)
{
    auto wanted = framePath(src, from, to, k, intoMemory);
    if (!wanted)
        return nullptr;
    for (int frame : framesNearestTo(k, from, to, wanted->forward, intoMemory)) {
        // The order starts with k, whose path is already resolved; later frames are resolved only
        // after a failure.
        auto path = frame == k ? wanted : framePath(src, from, to, frame, intoMemory);
        if (auto picture = path ? loadPicture(path->path) : nullptr)
            return picture;
    }
    return nullptr;
}

bool FramePictures::writePNGAtomically(const std::shared_ptr<UIImage>& image, const std::string& path)
{
    if (!image)
        return false;
    auto data = UIImagePNGRepresentation(image);
    if (data.empty())
        return false;
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and can replace the old file in one step.
    auto temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // Flushing brings out write errors still hidden in the buffer before the rename; it comes
    // first in the condition so that it runs even after a short write.
    written = std::fflush(file) == 0 && written;
    std::fclose(file);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::shared_ptr<UIImage> FramePictures::Prefetch::take(int k)
{
    if (k < 1 || k > 9)
        return nullptr;
    for (int frame : m_nearest[k - 1]) {
        if (!m_frames[frame - 1].valid())
            continue;
        if (auto picture = m_frames[frame - 1].get())
            return picture;
    }
    return nullptr;
}

FramePictures::Prefetch FramePictures::prefetch(const std::shared_ptr<XMLNode>& layer, const std::string& from, const std::string& to)
{
    return prefetch(viewSource(layer, from), from, to);
}

FramePictures::Prefetch FramePictures::prefetch(const std::optional<std::string>& src, const std::string& from, const std::string& to)
{
    Prefetch prefetch;
    auto frames = std::make_shared<Prefetch::Frames>();
    for (int k = 1; k <= 9; ++k) {
        // Taken even for a frame without a path: its promise is then fulfilled with null, so take
        // never waits in vain.
        prefetch.m_frames[k - 1] = frames->pictures[k - 1].get_future().share();
        auto frame = framePath(src, from, to, k, true);
        if (!frame)
            continue;
        if (k == 1)
            prefetch.m_forward = frame->forward;
        frames->paths[k - 1] = frame->path;
    }
    for (int k = 1; k <= 9; ++k)
        prefetch.m_nearest[k - 1] = framesNearestTo(k, from, to, prefetch.m_forward, true);
    for (int decoder = 0; decoder < kDecoders; ++decoder) {
        // The atomic counter hands each index to one thread, so no promise is set twice. The paths
        // are complete before the threads start and need no lock. The lambda co-owns the frames,
        // which keeps them in place when the Prefetch is moved.
        prefetch.m_decoders.push_back(std::async(std::launch::async, [frames] {
            for (int i = frames->next++; i < 9; i = frames->next++)
                frames->pictures[i].set_value(frames->paths[i].empty() ? nullptr : loadPicture(frames->paths[i]));
        }));
    }
    return prefetch;
}
