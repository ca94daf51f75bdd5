// The meteor, a learned skill of the heroine carried out by the skill effect switch: from
// the frame after the announcement, stones rain around her while the frame counter is at
// most magic power / 10 + 100; on the frame after that every monster in her room and next
// to her takes value * magic power / 100 + 20 as direct damage, and her magic power is
// spent to 0.
#pragma once

class CActionQueue;
struct SCharacter;
struct SGameResource;

namespace abilities {

// One frame of the meteor with the skill's kind-14 entry running on the queue; non-zero
// while it needs another frame. Any user but the heroine in her own body is refused.
int SkillMeteor(CActionQueue& queue, SGameResource& game, SCharacter& user, SCharacter* target);

}  // namespace abilities
