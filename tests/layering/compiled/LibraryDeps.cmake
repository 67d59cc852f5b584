# Two libraries: high may use low, low nothing.
set(KVT_LIBRARIES low high)
set(KVT_DEPS_low)
set(KVT_DEPS_high low)
