// The DDE conversation with Program Manager: the answer to the initiate broadcast, one
// posted acknowledgement per execute, the terminate handshake and partners that vanish.
#include "progman_fixture.h"

namespace progman_test {
namespace {

    TEST_F(Progman, AnswersTheInitiateBroadcastWithASentAckCarryingItsOwnAtoms)
    {
        start_progman();
        // An empty string still makes a whole conversation, with an execute that carries no
        // commands.
        send_commands("");
        EXPECT_EQ(g_initiate_acks, 1);
        // The answer to an initiate has to be sent, not posted; acknowledgements of an execute are
        // the other way round.
        EXPECT_EQ(g_initiate_acks_sent, 1);
        EXPECT_EQ(g_server, FindWindow("Progman", "Program Manager"));
        EXPECT_EQ(g_ack_names, "PROGMAN|PROGMAN");
        // The client deleted its own atoms and the server's: none is left.
        EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0);
    }

    TEST_F(Progman, AnswersOnlyForItsApplicationAndTopicOrForAny)
    {
        // Each text names the application, then the topic, with "*" for any. Both have to fit: the
        // last two rows get one right and still receive no answer. Case does not matter, as atom
        // names compare without it.
        struct Case {
            char const* names;
            int answers;
        } const cases[] = {
            { "PROGMAN PROGMAN", 1 },
            { "progman Progman", 1 },
            { "* *", 1 },
            { "PROGMAN *", 1 },
            { "* PROGMAN", 1 },
            { "WINWORD PROGMAN", 0 },
            { "PROGMAN System", 0 },
        };
        start_progman();
        for (auto const& c : cases) {
            SCOPED_TRACE(c.names);
            send_commands("", c.names);
            EXPECT_EQ(g_initiate_acks, c.answers);
        }
    }

    TEST_F(Progman, AcknowledgesEveryExecuteOnceWithFAckOnlyWhenAllCommandsSucceeded)
    {
        // The rows share one session and their order matters: the first creates Tools, and later
        // rows show it or add items to it. A 0 may come from a string that does not parse, an
        // unknown command, a missing group or a bad number. In the row with [Bogus] the first
        // command succeeds and the status is 0 all the same.
        struct Case {
            char const* command;
            WORD status;
        } const cases[] = {
            { "[CreateGroup(Tools)]", 0x8000 },
            { "[CreateGroup(Tools)][ShowGroup(Tools,1)]", 0x8000 },
            { "  [ShowGroup(Tools,2)]  [ShowGroup(Tools,1)]  ", 0x8000 },
            { "[AddItem(C:\\TOOLS\\EDIT.EXE,Editor)]", 0x8000 },
            { "[createGROUP(Tools)][additem(NOTE.EXE)]", 0x8000 },
            { "[Frobnicate(Tools)]", 0 },
            { "[ShowGroup(Missing,1)]", 0 },
            { "[ShowGroup(Tools,9)]", 0 },
            { "[ShowGroup(Tools,one)]", 0 },
            { "[ShowGroup(Tools)]", 0 },
            { "[CreateGroup()]", 0 },
            { "[DeleteGroup(Missing)]", 0 },
            { "[CreateGroup(Tools)", 0 },
            { "CreateGroup(Tools)", 0 },
            { "[CreateGroup(Tools)][Bogus]", 0 },
            { "[AddItem(EDIT.EXE,Editor,EDIT.EXE,zero)]", 0 },
            { "", 0x8000 },
        };
        start_progman();
        for (auto const& c : cases) {
            SCOPED_TRACE(c.command);
            send_commands(c.command);
            // One acknowledgement answers the execute as a whole, however many commands it holds,
            // and it arrives posted.
            EXPECT_EQ(g_execute_acks, 1);
            EXPECT_EQ(g_execute_acks_sent, 0);
            EXPECT_EQ(g_status, c.status);
            EXPECT_TRUE(g_terminated);
            // The client freed the command block on the acknowledgement.
            EXPECT_EQ(win16::kernel::global_block_count(), 0u);
        }
    }

    TEST_F(Progman, CommandsBeforeAFailingOneStayDoneAndLaterOnesDoNotRun)
    {
        start_progman();
        // The string is well formed, so it fails only when its second command runs. Nothing is
        // rolled back, and First stays.
        send_commands("[CreateGroup(First)][ShowGroup(Nowhere,1)][CreateGroup(Second)]");
        EXPECT_EQ(g_status, 0);
        auto groups = win16::progman::shown_groups();
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0].name, "First");
    }

    TEST_F(Progman, TerminateIsAnsweredAndTheConversationForgotten)
    {
        start_progman();
        send_commands("[CreateGroup(Tools)]");
        EXPECT_TRUE(g_terminated);
        // Once the terminate is answered the server keeps no record of the partner, so finished
        // conversations do not pile up.
        EXPECT_EQ(win16::progman::dde_conversation_count(), 0u);
    }

    TEST_F(Progman, AClientThatDiesMidConversationIsForgottenAndItsBlockFreed)
    {
        start_progman();
        // The client ends after posting its execute. The command block is normally freed by the
        // client when the acknowledgement comes, so here that duty falls to the server.
        g_die_after_post = true;
        send_commands("[CreateGroup(Orphan)]");
        // Nobody received an acknowledgement and the server freed the block itself.
        EXPECT_EQ(g_execute_acks, 0);
        EXPECT_EQ(win16::kernel::global_block_count(), 0u);
        EXPECT_EQ(win16::progman::dde_conversation_count(), 0u);

        // The commands of a client that has died are not carried out: no group Orphan appears.
        EXPECT_TRUE(win16::progman::shown_groups().empty());
    }

    TEST_F(Progman, AConversationLastsWhileItsClientLivesAndEndsWithIt)
    {
        start_progman();
        // With 2 the client stays alive with its conversation open, so the count is still 1 when
        // send_commands returns. With 1, further down, the conversation has ended by then.
        g_after_initiate = 2;
        send_commands("");
        EXPECT_EQ(win16::progman::dde_conversation_count(), 1u);
        // This ends Program Manager along with the waiting client, so it has to be started again.
        win16::user::end_all_tasks();
        start_progman();
        g_after_initiate = 1;
        send_commands("");
        EXPECT_EQ(g_initiate_acks, 1);
        EXPECT_EQ(win16::progman::dde_conversation_count(), 0u);
        // The next partner is served as if nothing had happened.
        g_after_initiate = 0;
        send_commands("[CreateGroup(Next)]");
        EXPECT_EQ(g_status, 0x8000);
        EXPECT_EQ(win16::progman::dde_conversation_count(), 0u);
    }

}
}
