/*
 * Builds the view on an AVPlayerLayer, which playerLayer's unchecked cast relies on.
 */
#include "platform/media/AVPlayerView.h"

AVPlayerView::AVPlayerView()
    : UIView(alloc_init<AVPlayerLayer>())
{
}

AVPlayerLayer& AVPlayerView::playerLayer() const
{
    return static_cast<AVPlayerLayer&>(*layer());
}
