# The mailing command: with a recording session, and end to end against the local test server.
add_executable(mail_mailing_test
  ${CMAKE_CURRENT_LIST_DIR}/mailing_engine_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/card_pairing_test.cpp)
target_link_libraries(mail_mailing_test PRIVATE mail store test_support GTest::gtest_main)
gtest_discover_tests(mail_mailing_test DISCOVERY_TIMEOUT 30)

add_executable(mail_mailing_server_test
  ${CMAKE_CURRENT_LIST_DIR}/mailing_server_test.cpp)
target_link_libraries(mail_mailing_server_test PRIVATE mail store smtp_test_server test_support
                      Qt6::Core GTest::gtest)
target_compile_definitions(mail_mailing_server_test PRIVATE
  ORVELIN_READ_MAIL_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/read_mail.py")
gtest_discover_tests(mail_mailing_server_test DISCOVERY_TIMEOUT 60)
