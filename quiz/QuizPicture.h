#pragma once

#include "platform/graphics/CGGeometry.h"

class MainViewController_Pad;

// Where the organ picture stands while a quiz panel covers the left of the
// screen. The picture is two sibling views here (the transition view and the
// zoomable scroll view), so both quizzes move them through these helpers.
namespace QuizPicture {

// Moves the picture sideways by `dx` points.
void moveBy(MainViewController_Pad& main, CGFloat dx);

// How far right the picture must move so that a mark at `x` (root-view
// points, picture at home) shows whole right of the first `panelWidth`
// points (the panel and what stands beside it):
// `margin` clear of the panel and of the screen's right edge. Zero when it
// shows already; where the free strip is too narrow, the mark is centred in it.
CGFloat shiftToShow(CGFloat x, CGFloat margin, CGFloat panelWidth, CGFloat screenWidth);

}
