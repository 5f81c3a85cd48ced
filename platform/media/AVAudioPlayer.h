#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/media/AudioOutput.h"

#include <memory>

class NSURL;
struct NSError;

// A short sound from a file, decoded whole into memory when made. Its time
// runs on the run loop's clock (virtual in tests), so isPlaying ends when the
// sound would have ended whether or not a sound card heard it. Freeing the
// player stops its sound.
class AVAudioPlayer : public NSObject {
public:
    ~AVAudioPlayer() override;

    // initWithContentsOfURL:error: - false (nil) when the file cannot be read
    // as audio: missing, not media, or media without a sound track.
    bool initWithContentsOfURL(const NSURL& url, NSError* error = nullptr);

    bool prepareToPlay();
    bool play();
    void pause();
    void stop();
    bool isPlaying() const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    // 0 plays once, n plays n more times, a negative number loops until stopped.
    int numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(int loops) { numberOfLoops_ = loops; }
    double duration() const;
    double currentTime() const;

private:
    double elapsed() const;

    AudioOutput::Samples samples_;
    uint64_t voice_ { 0 };
    float volume_ { 1 };
    int numberOfLoops_ { 0 };
    bool playing_ { false };
    double startClock_ { 0 }; // clock time that corresponds to offset_ 0 of this run
    double offset_ { 0 };     // seconds already played before this run
    double runLength_ { 0 };  // seconds from offset 0 to the end of the last round; -1 for ever
};
