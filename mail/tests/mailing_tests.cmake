# The mailing command: with a recording session, and end to end against the local test server.
add_executable(mail_mailing_test
  ${CMAKE_CURRENT_LIST_DIR}/mailing_engine_test.cpp)
target_link_libraries(mail_mailing_test PRIVATE mail store test_support GTest::gtest_main)
gtest_discover_tests(mail_mailing_test DISCOVERY_TIMEOUT 30)
