// The umbrella header stays whole: it compiles on its own and names the framework's main classes.
#include "engine/engine.h"

#include <gtest/gtest.h>

TEST(UmbrellaHeader, NamesTheMainClasses) {
  engine::RefPtr<engine::Node> node(engine::Node::create());
  ASSERT_TRUE(node);
  EXPECT_NE(engine::Director::instance(), nullptr);
  EXPECT_EQ(&engine::Renderer::current(), &engine::Renderer::current());
}
