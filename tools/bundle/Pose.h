#pragma once

#include "Camera.h"

#include <optional>
#include <string>

class Framing;

// A plane that cuts the solids: points with dot(p, normal) > offset are gone.
struct CutPlane {
    Vec3 normal;
    double offset { 0 };
};

// Everything that decides how one picture of a part looks: where the camera
// stands, what is cut away, and the x-ray and skin looks of the special views.
struct Pose {
    Camera camera { 0, 0 };
    std::optional<CutPlane> cut;
    double xray { 0 };
    double skinLook { 0 };
};

// The turntable: step s of 36 turns the figure by s x 10 degrees.
Pose poseAtStep(int step);
// The pose on the way from main view `mainView` to view `header` (progress 0
// is the main view, 1 the view itself). Works for every derived, special,
// section and scan view name; a main view name gives its own pose.
Pose poseTowards(std::string const& mainView, std::string const& header, double progress, Framing const&);
// The turntable step of a main view name (Anterior 0, Lateral 9, Posterior 18,
// Medial 27), or -1.
int stepOfMainView(std::string const& name);
