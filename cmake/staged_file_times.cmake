# Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS): every staged file dated
# SOURCE_DATE_EPOCH when that is set, so that an archive holds no time of its build.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(
        COMMAND find ${CPACK_TEMPORARY_INSTALL_DIRECTORY} -exec
                touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +
        COMMAND_ERROR_IS_FATAL ANY)
endif()
