/*
 * Connects the catalogue's two movie hooks to platform players: a factory that makes a help clip
 * player from a file path, and a presenter that shows a URL's movie over a view controller.
 * Uninstalling sets both hooks to null.
 */
#include "catalogue/CatalogueMoviePlayers.h"

#include "catalogue/HelpAVMoviePlayer.h"
#include "catalogue/Helper.h"
#include "platform/media/MPMoviePlayerViewController.h"

void installCatalogueMoviePlayers()
{
    HelpMoviePlayer::setFactory([](const std::string& filePath) -> std::shared_ptr<HelpMoviePlayer> {
        auto player = alloc<HelpAVMoviePlayer>();
        player->initWithFile(filePath);
        return player;
    });
    Helper::setMoviePresenter([](const std::shared_ptr<UIViewController>& presenter, const NSURLRef& url) -> std::shared_ptr<NSObject> {
        auto movie = alloc<MPMoviePlayerViewController>();
        movie->initWithContentURL(url);
        // Aspect fit keeps the whole picture visible, with bars where the shapes differ, and is
        // set before the movie is presented.
        movie->moviePlayer()->setScalingMode(MPMovieScalingModeAspectFit);
        presentMoviePlayerViewControllerAnimated(*presenter, movie);
        // The movie half posts the finish notification Helper waits for; the
        // presenter keeps the controller until it dismisses itself.
        return movie->moviePlayer();
    });
}

void uninstallCatalogueMoviePlayers()
{
    HelpMoviePlayer::setFactory(nullptr);
    Helper::setMoviePresenter(nullptr);
}
