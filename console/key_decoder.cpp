#include "key_decoder.h"
