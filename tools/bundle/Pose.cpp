#include "Pose.h"

#include "Framing.h"

#include <cstdlib>

namespace {

bool contains(std::string const& text, char const* word) { return text.find(word) != std::string::npos; }

// How far above (+) or below (-) the part's centre each trans section cuts,
// as a share of the part's half height.
double transHeightShare(std::string const& header)
{
    if (contains(header, "Top"))
        return 0.45;
    if (contains(header, "Middle"))
        return 0.0;
    if (contains(header, "Bottom 2"))
        return -0.7;
    return -0.35;
}

bool isCross(std::string const& header)
{
    return contains(header, "Cross") || contains(header, "Sagittal") || contains(header, "Saggital") || contains(header, "Coronal");
}

constexpr double transPitch = 60;
// The main views look down a little, so the figure reads as a solid on its
// turntable rather than a flat cut-out.
constexpr double eyePitch = 10;
constexpr double pixelsPerContentUnit = 600.0 / 480.0;

Pose sectionPose(double yaw, std::string const& cutHeader, double progress, Framing const& framing)
{
    Pose pose { Camera(yaw, eyePitch), {}, 0, 0 };
    Vec3 centre = framing.centre();
    if (isCross(cutHeader)) {
        // The cut plane comes in from in front of the part to its middle.
        Vec3 normal = pose.camera.towardsViewer();
        double front = dot(centre, normal) + framing.radius();
        pose.cut = CutPlane { normal, front + (dot(centre, normal) - front) * progress };
        return pose;
    }
    pose.camera = Camera(yaw, eyePitch + (transPitch - eyePitch) * progress);
    double top = centre.y + framing.halfHeight();
    double height = centre.y + transHeightShare(cutHeader) * framing.halfHeight();
    pose.cut = CutPlane { { 0, 1, 0 }, top + (height - top) * progress };
    return pose;
}

}

int stepOfMainView(std::string const& name)
{
    if (name == "Anterior")
        return 0;
    if (name == "Lateral")
        return 9;
    if (name == "Posterior")
        return 18;
    if (name == "Medial")
        return 27;
    return -1;
}

Pose poseAtStep(int step)
{
    return { Camera(step * 10.0, eyePitch), {}, 0, 0 };
}

Pose poseTowards(std::string const& mainView, std::string const& header, double progress, Framing const& framing)
{
    double yaw = std::max(0, stepOfMainView(mainView)) * 10.0;
    if (stepOfMainView(header) >= 0)
        return poseAtStep(stepOfMainView(header));
    if (auto scan = header.find(" Scan "); scan != std::string::npos) {
        // A scan is its cut moved by the scan's offset: R to the right of (or
        // below) the cut's centre line, any other letter to the left (above).
        std::string cutHeader = header.substr(0, scan);
        std::string offset = header.substr(scan + 6);
        double pixels = offset.size() > 1 ? std::atof(offset.c_str() + 1) : 0;
        double shift = (offset[0] == 'R' ? 1 : -1) * pixels / pixelsPerContentUnit / framing.scale();
        Pose pose = sectionPose(yaw, cutHeader, 1, framing);
        if (contains(cutHeader, "(Left)")) {
            // A vertical scan line: the slice across it, seen from the side.
            Camera reference(yaw, eyePitch);
            pose.camera = Camera(yaw + 90, eyePitch);
            pose.cut = CutPlane { reference.right(), dot(framing.centre(), reference.right()) + shift };
        } else {
            pose.cut->offset -= shift;
        }
        return pose;
    }
    if (contains(header, "Superior"))
        return { Camera(yaw, eyePitch + (90 - eyePitch) * progress), {}, 0, 0 };
    if (contains(header, "Inferior"))
        return { Camera(yaw, eyePitch - (90 + eyePitch) * progress), {}, 0, 0 };
    if (contains(header, "Xray"))
        return { Camera(yaw, eyePitch), {}, progress, 0 };
    if (contains(header, "Skin"))
        return { Camera(yaw, eyePitch), {}, 0, progress };
    if (isCross(header) || contains(header, "Trans"))
        return sectionPose(yaw, header, progress, framing);
    return poseAtStep(0);
}
