// Shared helpers for engine tests: a recording component and a fresh engine per test.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/class_builder.h"

namespace vxtest {

// A fresh headless engine for one test.
struct EngineFixture : ::testing::Test {
  std::unique_ptr<vx::Engine> engine;
  void SetUp() override {
    vx::EngineConfig cfg;
    cfg.headless = true;
    cfg.seed = 1;
    engine = std::make_unique<vx::Engine>(cfg);
    vx::LogBuffer::Get().Clear();
  }
  void TearDown() override { engine.reset(); }
};

}  // namespace vxtest
