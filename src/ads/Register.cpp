#include "ads/Register.h"

namespace tg::ads {
void RegisterClasses() {}
}  // namespace tg::ads
