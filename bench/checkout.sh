#!/bin/sh
# Checkout speed on five busy years (see store.sh).
exec "$(dirname "$0")/store.sh" checkout
