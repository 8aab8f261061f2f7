#pragma once
// PieceSource: what a shredder takes scraped pieces from. The vehicle's roller
// (scraping/RollerCollectManager) is the one in the game; the shredder knows it only through
// this, so the exchange folder does not depend on the scraping folder.

#include "platform/core/Component.h"

namespace game {

class ShredderCollectManager;

class PieceSource : public platform::Component {
public:
    // True while there is no piece to hand over.
    virtual bool empty() const = 0;
    // Hands the last piece over to `exchangeManager`; nothing happens when empty.
    virtual void ToExchange(ShredderCollectManager& exchangeManager) = 0;
};

}  // namespace game
