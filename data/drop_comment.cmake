# Run by CPack on the staged package: drops the .comment section from the game, as Debian's strip step does.
execute_process(COMMAND ${CPACK_TREMPAL_OBJCOPY} --remove-section=.comment
                        ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_TREMPAL_PROGRAM}
                COMMAND_ERROR_IS_FATAL ANY)
