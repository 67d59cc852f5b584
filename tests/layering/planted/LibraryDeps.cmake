# Two libraries, the lower one including the upper in every form the
# layering check must see.
set(KVT_LIBRARIES low high)
set(KVT_DEPS_low)
set(KVT_DEPS_high low)
