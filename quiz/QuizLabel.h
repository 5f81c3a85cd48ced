#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"

#include <memory>
#include <string>

class UILabel;

// The quizzes' labels: white text on a clear background, over the panels'
// black and over the picture alike.
std::shared_ptr<UILabel> makeQuizLabel(CGRect frame, const std::string& text, const UIFontRef& font, NSTextAlignment alignment);
