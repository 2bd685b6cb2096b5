/*
 * Only registers the component; its methods are defined inline in the header.
 */
#include "src/player/AnimatorParams.h"

VORTELAK_COMPONENT(AnimatorParams);
