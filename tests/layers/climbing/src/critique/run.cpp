#include "data/query.h"
