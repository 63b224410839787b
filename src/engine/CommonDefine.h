#pragma once
// The recorded input event and the conversions the engine needs to replay it, either as
// input records or as window messages (send mode 2).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "model/InputData.h"
#include "platform/InputApiFailure.h"
#include "platform/InputRecords.h"

class TPlatform;

