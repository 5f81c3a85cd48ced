#pragma once

#include <string>

// What a copy does to the packets of one of a movie's streams.
struct PacketDamage {
    enum class Kind {
        // Noise bytes follow each payload: the decoder makes the packet's
        // frame and then finds the rest unreadable.
        TrailingNoise,
        // Every byte of the payload is noise: the decoder refuses the packet.
        Overwritten,
    };
    Kind kind;
    bool sound;     // the sound's packets, else the picture's
    double from;    // the packets that start in [from, to) seconds
    double to;
};

// Copies the movie at `source` to `path` packet for packet (the container
// its name ends in, nothing decoded or encoded again), damaging the packets
// `damage` names with noise that is the same in every run. Answers "" or
// what went wrong.
std::string copyWithDamagedPackets(const std::string& source, const std::string& path, const PacketDamage& damage);
