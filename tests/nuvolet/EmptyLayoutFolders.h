#pragma once

namespace olv
{
// Every Nuvolet and speaker manager reads the default layout banks when it is
// made. The tests point those folders at an empty folder of their own, so a
// bank saved on the machine running them never changes what they see.
void UseEmptyLayoutFolders();
} // namespace olv
