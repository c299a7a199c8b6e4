// host/host.h -- the host's rooms in one include, for the tests, tools and
// benchmarks that drive its parts from outside.  Inside the host each room
// includes only its own header and those of the rooms below it.
// SPDX-License-Identifier: MIT
#pragma once

#include "host/input/input.h"
#include "host/present/present.h"
#include "host/run/run.h"
#include "host/transport/transport.h"
