// The fault-injecting file layer, as the storage tests reach it.
#pragma once

#include "common/faultfs.h"
