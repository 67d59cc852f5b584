# Two libraries, the lower one including the upper: the layering check
# must name the crossing.
set(KVT_LIBRARIES low high)
set(KVT_DEPS_low)
set(KVT_DEPS_high low)
