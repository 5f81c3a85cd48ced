#pragma once

#include "content/MainTransitionView.h"
