// Small helpers shared by this folder's components: activation through references that may be
// empty, the ad facade and analytics calls, the reward message panel, number formatting.
#pragma once
#include "ads/Mediation_AdsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RefHelpers.h"
#include "platform/engine/UI.h"

#include <string>
#include <string_view>
#include <vector>


namespace tg::rewards {

using ::tg::SetActive;
using ::tg::SetInteractable;
using ::tg::SetText;
using ::tg::ShowButton;

// The device reaches a network (carrier or local).
bool Online();
using ::tg::ads::Ad;  // an operation of the live ad facade; nothing when there is none
// `value` rounded to the nearest whole number, halves to the even neighbour ("2.5" shows "2").
std::string RoundHalfEven(float value);
// The element `index` of a table indexed by a stored value; 0 and one log line naming the key
// and the table when the stored value is outside it.
int StoredIndexLookup(const std::vector<int>& table, int index, std::string_view key, std::string_view table_name);

}  // namespace tg::rewards
