#pragma once
#include "critique/run.h"
