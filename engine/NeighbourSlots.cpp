/*
 * Measures each candidate's centre distance and its overlap with the part on both axes, then tries
 * the vertical slot and, only if that refuses, the horizontal one. The slots carry the best takers
 * from one candidate to the next and are not reset here, so the caller passes fresh ones for a new
 * search.
 */
#include "engine/NeighbourSlots.h"

#include "content/Logic.h"
#include "content/XMLNode.h"
#include "kit/utils/Utils.h"

namespace {

bool overlaps(CGFloat a0, CGFloat a1, CGFloat b0, CGFloat b1)
{
    return Utils::a(a0, a1, b0, b1) || Utils::a(b0, b1, a0, a1);
}

}

void placeNeighbourCandidates(NeighbourSlots& slots, CGRect r0, const std::shared_ptr<XMLNode>& container, const std::vector<NeighbourCandidate>& candidates)
{
    CGPoint c0 { CGRectGetMidX(r0), CGRectGetMidY(r0) };
    for (auto& [candidate, rc] : candidates) {
        CGPoint cc { CGRectGetMidX(rc), CGRectGetMidY(rc) };
        float d = static_cast<float>(Logic::distanceBetweenTwoPoints(c0, cc));
        bool overlapX = overlaps(CGRectGetMinX(r0), CGRectGetMaxX(r0), CGRectGetMinX(rc), CGRectGetMaxX(rc));
        bool overlapY = overlaps(CGRectGetMinY(r0), CGRectGetMaxY(r0), CGRectGetMinY(rc), CGRectGetMaxY(rc));
        bool same = candidate->parent() == container;
        // A named copy for the lambda: clang before 16 cannot capture a structured binding.
        const auto& part = candidate;
        // A taker must be nearer along the axis and no farther between centres: with a holder at y
        // 100 and distance 200 above the part, a candidate at y 150 but distance 220 is refused.
        auto tryTake = [&](NeighbourSlot& slot, float position, bool nearer, bool overlap) {
            bool open = slot.position == -1 || nearer;
            bool keepsOwn = same || !slot.part || slot.part->parent() != container;
            if (!open || !overlap || d > slot.distance || !keepsOwn)
                return false;
            slot = { part, d, position };
            return true;
        };
        float y = static_cast<float>(cc.y);
        NeighbourSlot& vertical = c0.y > cc.y ? slots[NeighbourTop] : slots[NeighbourBottom];
        // Above the part the nearest centre has the largest y, below it the smallest.
        bool nearerY = c0.y > cc.y ? y > vertical.position : y < vertical.position;
        if (tryTake(vertical, y, nearerY, overlapX))
            continue;
        float x = static_cast<float>(cc.x);
        NeighbourSlot& horizontal = c0.x > cc.x ? slots[NeighbourLeft] : slots[NeighbourRight];
        bool nearerX = c0.x > cc.x ? x > horizontal.position : x < horizontal.position;
        tryTake(horizontal, x, nearerX, overlapY);
    }
}
