/*
 * Turns an HTML string into a litehtml document, sizes the view to the laid-out page, paints it
 * and reports touched links. WebPageView holds the state, and Container answers litehtml's
 * callbacks for it. setHTML parses and lays out first, gathering picture addresses on the way,
 * then asks WebImageCache for them; an answer leads through imageArrived to a new layout, in which
 * get_image_size finds the picture's real size. Drawing and touches reach litehtml in page units,
 * so both divide view coordinates by scale_. Container's drawing calls paint only while drawRect
 * has lent them a context.
 */
#include "platform/services/WebPageView.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/services/WebImageCache.h"
#include "platform/uikit/UITouch.h"

#include <litehtml.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// The browser defaults the pages rely on; litehtml brings none of its own.
constexpr const char* kMasterStyleSheet = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, aside, main, figure, figcaption { display: block; }
head, script, style, title, link, meta, template { display: none; }
body { margin: 8px; line-height: normal; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0; }
h5 { font-size: .83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: .75em; margin: 1.67em 0; font-weight: bold; }
h4 { font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
center { text-align: center; }
hr { border: 1px inset; margin: .5em 0; }
ol, ul, dir, menu, dd { margin-left: 40px; }
ol { list-style-type: decimal; }
ul { list-style-type: disc; }
li { display: list-item; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a { color: #0000ee; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
caption { display: table-caption; text-align: center; }
br { display: block; }
)";

litehtml::context& sharedContext()
{
    static litehtml::context context = [] {
        litehtml::context made;
        made.load_master_stylesheet(kMasterStyleSheet);
        return made;
    }();
    return context;
}

CGRect rectOf(const litehtml::position& p)
{
    return CGRectMake(p.x, p.y, p.width, p.height);
}

void setFill(const CGContextRef& context, const litehtml::web_color& color)
{
    CGContextSetRGBFillColor(context, color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0);
}

} // namespace

// litehtml's window onto the platform: fonts, text, pictures, boxes and links.
class WebPageView::Container final : public litehtml::document_container {
public:
    explicit Container(WebPageView& view)
        : view_(view)
    {
    }

    // What a litehtml font handle stands for. The decoration is kept beside the font because
    // draw_text gets only the handle and must draw the lines itself.
    struct Font {
        UIFontRef font;
        unsigned decoration { 0 };
    };

    litehtml::document::ptr document;
    CGContextRef drawing;
    std::string title;
    std::vector<std::string> drawnWords;
    // Addresses already seen by load_image, so a picture used many times in the page is counted
    // and fetched once.
    std::set<std::string> requestedImages;
    bool collectingImages { false };
    std::function<void(const std::string&)> imageWanted;

    // Resolves against the given base when there is one, else against the page's base. An address
    // that cannot be made into a URL gives an empty string, which load_image drops.
    std::string absolute(const char* src, const char* baseurl) const
    {
        auto base = baseurl && *baseurl ? NSURL::URLWithString(baseurl) : view_.baseURL_;
        auto url = NSURL::URLWithString(src ? src : "", base.get());
        return url ? url->absoluteString() : std::string();
    }

    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style italic, unsigned decoration, litehtml::font_metrics* fm) override
    {
        // Weights follow CSS, where 400 is normal and 700 bold; 600 and up take the bold face, so
        // 500 is drawn regular.
        bool bold = weight >= 600;
        bool oblique = italic == litehtml::fontStyleItalic;
        CGFloat points = std::max(1, size);
        UIFontRef font = bold && oblique ? UIFont::fontWithName("Helvetica-BoldOblique", points)
            : bold                       ? UIFont::boldSystemFontOfSize(points)
            : oblique                    ? UIFont::italicSystemFontOfSize(points)
                                         : UIFont::systemFontOfSize(points);
        if (fm) {
            fm->ascent = static_cast<int>(std::round(font->ascender()));
            // The font's descender is negative, below the baseline, while litehtml wants a
            // positive depth: -3.8 becomes 4.
            fm->descent = static_cast<int>(std::round(-font->descender()));
            fm->height = static_cast<int>(std::round(font->lineHeight()));
            fm->x_height = static_cast<int>(std::round(font->ascender() * 0.55));
            // Spaces must be drawn in decorated text, or an underline would break between words.
            fm->draw_spaces = decoration != 0;
        }
        // The handle is the position plus one, so the first font gets 1 and font() can treat 0 as
        // none.
        fonts_.push_back({ font, decoration });
        return fonts_.size();
    }
    // Fonts stay in fonts_ until the container goes: erasing one would shift the handles after it.
    void delete_font(litehtml::uint_ptr) override { }
    // The pointer is into fonts_, so it must not be kept across a create_font, which may move the
    // elements.
    const Font* font(litehtml::uint_ptr handle) const { return handle >= 1 && handle <= fonts_.size() ? &fonts_[handle - 1] : nullptr; }

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr handle) override
    {
        auto* f = font(handle);
        // Rounded up so that the box litehtml reserves is not narrower than the word: 30.2 takes
        // 31.
        return f ? static_cast<int>(std::ceil(sizeWithFont(text, f->font).width)) : 0;
    }

    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr handle, litehtml::web_color color, const litehtml::position& pos) override
    {
        auto* f = font(handle);
        if (!drawing || !f)
            return;
        std::string word(text);
        if (word.find_first_not_of(" \t\n") != std::string::npos)
            drawnWords.push_back(word);
        setFill(drawing, color);
        drawAtPoint(word, CGPointMake(pos.x, pos.y), f->font);
        if (f->decoration & litehtml::font_decoration_underline) {
            // With pos.y 10 and an ascender of 14.8, the line's top is at 10 + 15 + 1.5 = 26.5,
            // just under the baseline.
            CGFloat y = pos.y + std::round(f->font->ascender()) + 1.5;
            CGContextFillRect(drawing, CGRectMake(pos.x, y, pos.width, 1));
        }
        if (f->decoration & litehtml::font_decoration_linethrough)
            CGContextFillRect(drawing, CGRectMake(pos.x, pos.y + pos.height / 2.0, pos.width, 1));
    }

    // An inch is 96 pixels or 72 points, so 12pt gives 16px; the integer division drops fractions,
    // 10pt giving 13.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "DejaVu Sans"; }

    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) override
    {
        if (!drawing)
            return;
        setFill(drawing, marker.color);
        CGRect r = rectOf(marker.pos);
        if (marker.marker_type == litehtml::list_style_type_square)
            CGContextFillRect(drawing, r);
        else
            CGContextFillEllipseInRect(drawing, r);
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override
    {
        std::string url = absolute(src, baseurl);
        if (url.empty() || !requestedImages.insert(url).second)
            return;
        if (imageWanted)
            imageWanted(url);
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override
    {
        auto image = WebImageCache::cachedImage(absolute(src, baseurl));
        // The size is 0 by 0 until the picture has arrived; the layout after its arrival reads the
        // real one.
        sz.width = image ? static_cast<int>(image->size().width) : 0;
        sz.height = image ? static_cast<int>(image->size().height) : 0;
    }

    void draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) override
    {
        if (!drawing)
            return;
        CGContextSaveGState(drawing);
        CGContextClipToRect(drawing, rectOf(bg.clip_box));
        if (bg.color.alpha > 0) {
            setFill(drawing, bg.color);
            CGContextFillRect(drawing, rectOf(bg.clip_box));
        }
        if (!bg.image.empty()) {
            if (auto image = WebImageCache::cachedImage(absolute(bg.image.c_str(), bg.baseurl.c_str()))) {
                // A size worked out by litehtml wins; without one the picture keeps its own. It is
                // drawn once, at the given position.
                CGSize size = bg.image_size.width > 0 ? CGSizeMake(bg.image_size.width, bg.image_size.height) : image->size();
                image->drawInRect(CGRectMake(bg.position_x, bg.position_y, size.width, size.height));
            }
        }
        CGContextRestoreGState(drawing);
    }

    void draw_borders(litehtml::uint_ptr, const litehtml::borders& borders, const litehtml::position& box, bool) override
    {
        if (!drawing)
            return;
        auto side = [&](const litehtml::border& border, CGRect rect) {
            if (border.width <= 0 || border.style == litehtml::border_style_none || border.style == litehtml::border_style_hidden)
                return;
            setFill(drawing, border.color);
            CGContextFillRect(drawing, rect);
        };
        // The sides are filled strips along the inside of the box: with x 0, width 100 and a right
        // border of 2, the right strip starts at 98. Left and right come last, so their colours
        // win in the corners.
        side(borders.top, CGRectMake(box.x, box.y, box.width, borders.top.width));
        side(borders.bottom, CGRectMake(box.x, box.y + box.height - borders.bottom.width, box.width, borders.bottom.width));
        side(borders.left, CGRectMake(box.x, box.y, borders.left.width, box.height));
        side(borders.right, CGRectMake(box.x + box.width - borders.right.width, box.y, borders.right.width, box.height));
    }

    void set_caption(const litehtml::tchar_t* caption) override { title = caption ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* base) override
    {
        // Resolved against the base so far, so a relative address works too; absolute() uses the
        // result from then on. An address that gives no URL leaves the base alone.
        if (auto url = NSURL::URLWithString(base ? base : "", view_.baseURL_.get()))
            view_.baseURL_ = url;
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override { }
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override
    {
        // Told once the touch has been handled: following the link replaces
        // this container, which litehtml is still calling.
        if (!url)
            return;
        // Weak, because the view may be gone when the run loop gets to this; the address is copied
        // since the pointer is litehtml's.
        std::weak_ptr<WebPageView> weak = view_.self<WebPageView>();
        NSRunLoop::mainRunLoop().post([weak, href = std::string(url)] {
            if (auto view = weak.lock(); view && view->onLinkClicked)
                view->onLinkClicked(href);
        });
    }
    void set_cursor(const litehtml::tchar_t*) override { }
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override
    {
        // The unsigned char parameter matters: toupper is undefined for negative values, which
        // bytes above 127 would be where char is signed.
        if (tt == litehtml::text_transform_uppercase)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        else if (tt == litehtml::text_transform_lowercase)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    // Style sheets from other addresses are not fetched: a page shows with its own styles.
    void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override { }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override
    {
        if (!drawing)
            return;
        CGContextSaveGState(drawing);
        CGContextClipToRect(drawing, rectOf(pos));
        ++clips_;
    }
    void del_clip() override
    {
        if (drawing && clips_ > 0) {
            CGContextRestoreGState(drawing);
            --clips_;
        }
    }
    void get_client_rect(litehtml::position& client) const override
    {
        client.x = 0;
        client.y = 0;
        client.width = static_cast<int>(view_.width_);
        client.height = static_cast<int>(view_.bounds().size.height);
    }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&, const std::shared_ptr<litehtml::document>&) override
    {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override
    {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = static_cast<int>(view_.width_);
        media.height = media.device_height = 480;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override
    {
        language = "en";
        culture.clear();
    }

    // Undoes the clips litehtml has left open. It must run while drawing is set, because del_clip
    // leaves the count alone without a context and the loop would not end.
    void closeClips()
    {
        while (clips_ > 0)
            del_clip();
    }

private:
    WebPageView& view_;
    std::vector<Font> fonts_;
    int clips_ { 0 };
};

WebPageView::WebPageView() = default;

WebPageView::~WebPageView()
{
    // The document refers to the container; it goes first.
    if (container_)
        container_->document.reset();
}

void WebPageView::setHTML(const std::string& html, NSURLRef baseURL, std::function<void()> loaded)
{
    // Answers still on their way for the former page carry the old number and are ignored.
    ++generation_;
    // The base must be in place before parsing, since picture addresses and a base element are
    // resolved against it.
    baseURL_ = std::move(baseURL);
    loaded_ = std::move(loaded);
    if (container_)
        container_->document.reset();
    container_ = std::make_unique<Container>(*this);
    std::vector<std::string> wanted;
    container_->imageWanted = [&wanted](const std::string& url) { wanted.push_back(url); };
    container_->document = litehtml::document::createFromString(html.c_str(), container_.get(), &sharedContext());
    layoutForWidth(width_, scalesToFit_);
    // The callback refers to the local list, so it must not outlive this call.
    container_->imageWanted = nullptr;
    // Set before the requests, because a cached picture answers within the call and imageArrived
    // counts down at once.
    pendingImages_ = static_cast<int>(wanted.size());
    std::weak_ptr<WebPageView> weak = self<WebPageView>();
    unsigned generation = generation_;
    for (const auto& url : wanted) {
        WebImageCache::imageForURL(url, [weak, generation](const UIImageRef&) {
            auto view = weak.lock();
            if (view && view->generation_ == generation)
                view->imageArrived();
        });
    }
    if (wanted.empty() && loaded_) {
        // Moved to a local first: the callback may call setHTML, which assigns loaded_ while it
        // would still be running.
        auto done = std::move(loaded_);
        done();
    }
}

// Runs for failed pictures too, so the count reaches 0 either way. With three pictures, loaded_
// runs at the third answer.
void WebPageView::imageArrived()
{
    layoutForWidth(width_, scalesToFit_);
    if (--pendingImages_ == 0 && loaded_) {
        auto done = std::move(loaded_);
        done();
    }
}

void WebPageView::layoutForWidth(CGFloat width, bool scalesToFit)
{
    // Kept at 1 or more so that scale_ cannot become 0; drawRect and the touches divide by it.
    width_ = std::max<CGFloat>(1, width);
    scalesToFit_ = scalesToFit;
    scale_ = 1;
    if (!container_ || !container_->document) {
        setFrame(CGRectMake(0, 0, width_, 0));
        return;
    }
    auto& document = *container_->document;
    document.render(static_cast<int>(width_));
    // A page can need more than the width offered. At width 320, a page 640 wide and 1000 high
    // gets scale 0.5 and a frame of 320 by 500; without scalesToFit the frame is 640 by 1000.
    CGFloat pageWidth = std::max<CGFloat>(width_, document.width());
    if (scalesToFit && pageWidth > width_)
        scale_ = width_ / pageWidth;
    setFrame(CGRectMake(0, 0, pageWidth * scale_, document.height() * scale_));
    setNeedsDisplay();
}

const std::string& WebPageView::title() const
{
    static const std::string none;
    return container_ ? container_->title : none;
}

std::string WebPageView::drawnText() const
{
    std::string text;
    if (container_)
        for (const auto& word : container_->drawnWords)
            text += (text.empty() ? "" : " ") + word;
    return text;
}

void WebPageView::drawRect(CGRect rect)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context || !container_ || !container_->document)
        return;
    container_->drawnWords.clear();
    container_->drawing = context;
    CGContextSaveGState(context);
    CGContextScaleCTM(context, scale_, scale_);
    // The area to draw in page units: at scale 0.5, a rect at y 100 and 50 high gives y 200 and
    // height 101. The extra unit makes up for what the cast cuts off the origin.
    litehtml::position clip(static_cast<int>(rect.origin.x / scale_), static_cast<int>(rect.origin.y / scale_),
        static_cast<int>(std::ceil(rect.size.width / scale_)) + 1, static_cast<int>(std::ceil(rect.size.height / scale_)) + 1);
    container_->document->draw(0, 0, 0, &clip);
    // Needs drawing still set, and must come before the restore below, which pairs with the save
    // above.
    container_->closeClips();
    CGContextRestoreGState(context);
    container_->drawing = nullptr;
}

void WebPageView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    auto* touch = touches.anyObject();
    if (!touch || !container_ || !container_->document)
        return;
    CGPoint p = touch->locationInView(this);
    litehtml::position::vector redraw;
    // litehtml takes the point in page units and again in view units: at scale 0.5, a touch at x
    // 100 is page x 200. The areas it wants redrawn are not used.
    container_->document->on_lbutton_down(static_cast<int>(p.x / scale_), static_cast<int>(p.y / scale_), static_cast<int>(p.x), static_cast<int>(p.y), redraw);
}

void WebPageView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    auto* touch = touches.anyObject();
    if (!touch || !container_ || !container_->document)
        return;
    CGPoint p = touch->locationInView(this);
    litehtml::position::vector redraw;
    // The document may be replaced by the link it reports; keep it for the call.
    auto document = container_->document;
    document->on_lbutton_up(static_cast<int>(p.x / scale_), static_cast<int>(p.y / scale_), static_cast<int>(p.x), static_cast<int>(p.y), redraw);
}

void WebPageView::touchesCancelled(const UITouchSet&, UIEvent*)
{
    if (!container_ || !container_->document)
        return;
    // Ends the touch without a button-up, the call that reports a link, so a cancelled touch
    // follows none.
    litehtml::position::vector redraw;
    container_->document->on_mouse_leave(redraw);
}
