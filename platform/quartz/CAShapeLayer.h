/*
 * Declares a layer type that holds a path together with the fill and stroke settings for drawing
 * it. Reads return the stored fields directly, while the fill rule, cap, join and miter limit are
 * written through changeField, which receives the field by reference along with its new value. The
 * path, both colours and the line width have setters defined out of line. The protected overrides
 * extend the base layer's copying and key-path access to this type.
 */
#pragma once

#include "platform/quartz/CALayer.h"

enum class CAFillRule { NonZero, EvenOdd };
// The k-prefixed constants are aliases of the enumerators, so either spelling yields the same
// value and type.
inline constexpr CAFillRule kCAFillRuleNonZero = CAFillRule::NonZero;
inline constexpr CAFillRule kCAFillRuleEvenOdd = CAFillRule::EvenOdd;

enum class CALineCap { Butt, Round, Square };
inline constexpr CALineCap kCALineCapButt = CALineCap::Butt;
inline constexpr CALineCap kCALineCapRound = CALineCap::Round;
inline constexpr CALineCap kCALineCapSquare = CALineCap::Square;

enum class CALineJoin { Miter, Round, Bevel };
inline constexpr CALineJoin kCALineJoinMiter = CALineJoin::Miter;
inline constexpr CALineJoin kCALineJoinRound = CALineJoin::Round;
inline constexpr CALineJoin kCALineJoinBevel = CALineJoin::Bevel;

// A layer that fills and strokes a path, in its own bounds coordinates, above
// its background and contents and below its sublayers. The path is not
// clipped to the bounds. Defaults are the phone's: black fill, no stroke,
// line width 1, butt caps, miter joins.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer();

    const CGPathRef& path() const { return path_; }
    void setPath(const CGPathRef& path);
    const CGColorRef& fillColor() const { return fillColor_; }
    void setFillColor(const CGColorRef& color);
    CAFillRule fillRule() const { return fillRule_; }
    // Passes an extra true that the cap, join and miter limit setters leave at its default.
    void setFillRule(CAFillRule rule) { changeField(fillRule_, rule, true); }
    const CGColorRef& strokeColor() const { return strokeColor_; }
    void setStrokeColor(const CGColorRef& color);
    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width);
    CALineCap lineCap() const { return lineCap_; }
    void setLineCap(CALineCap cap) { changeField(lineCap_, cap); }
    CALineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(CALineJoin join) { changeField(lineJoin_, join); }
    CGFloat miterLimit() const { return miterLimit_; }
    void setMiterLimit(CGFloat limit) { changeField(miterLimit_, limit); }

protected:
    std::shared_ptr<CALayer> makeEmptyCopy() const override;
    void copyValuesFrom(const CALayer& other) override;
    bool readValue(const std::string& keyPath, CAValue& value) const override;
    bool writeValue(const std::string& keyPath, const CAValue& value) override;
    bool keepsArea(const std::string& key) const override;

private:
    CGPathRef path_;
    // Gray 0 with alpha 1 is opaque black, so a new layer fills its path without any colour being
    // set.
    CGColorRef fillColor_ { CGColorCreateGenericGray(0, 1) };
    CAFillRule fillRule_ { CAFillRule::NonZero };
    // Starts null, which is how the absence of a stroke is expressed.
    CGColorRef strokeColor_;
    CGFloat lineWidth_ { 1 };
    CALineCap lineCap_ { CALineCap::Butt };
    CALineJoin lineJoin_ { CALineJoin::Miter };
    CGFloat miterLimit_ { 10 };
};
